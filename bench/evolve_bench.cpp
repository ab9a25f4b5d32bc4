// The cost of a trial of `evolve` as it runs: the reference changes with every acceptance, and
// each mutant is scored either by resuming the reference's recorded reading (what `evolve`
// does) or by reading it from its first letter (what it did before).
#include <benchmark/benchmark.h>

#include <exception>
#include <string>

#include "batch/batch_evolution.h"
#include "lifevalue/resuming_scorer.h"
#include "bench_genes.h"
#include "evolution/trial.h"
#include "lifevalue/life_value.h"
#include "mutation/mutation.h"

namespace codon::bench {
namespace {

class FromScratchStage : public TrialStage {
public:
    MutationKind mutate(std::string& mutantDna, std::int32_t& generationCounter,
                        RandomGenerator& random) override {
        return applyMutation(mutantDna, generationCounter, random);
    }
    float scoreMutant(const std::string& mutantDna) override { return lifeValueWithoutPainting(mutantDna); }
};

bool load(benchmark::State& state, const char* geneFile, GeneRecord& record) {
    try {
        record = loadGene(geneFile);
        return true;
    } catch (const std::exception&) {
        state.SkipWithError((std::string("cannot read ") + geneFile).c_str());
        return false;
    }
}

// The first trials of an evolution from the gene, one per iteration; a fixed number of them,
// so that both scorers run the same trials on the same growing gene.
void resumedEvolution(benchmark::State& state, const char* geneFile) {
    GeneRecord record;
    if (!load(state, geneFile, record)) return;
    BatchEvolution evolution(record, nullptr);
    for (auto _ : state) {
        if (!evolution.canContinue()) break;
        benchmark::DoNotOptimize(evolution.runOneTrial());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["final_length"] = static_cast<double>(evolution.record().dna.size());
}

void fromScratchEvolution(benchmark::State& state, const char* geneFile) {
    GeneRecord record;
    if (!load(state, geneFile, record)) return;
    FromScratchStage stage;
    EvolutionState evolution = startEvolution(record, lifeValueWithoutPainting(record.dna));
    std::string scratch;
    for (auto _ : state) benchmark::DoNotOptimize(runTrial(record, evolution, stage, scratch));
    state.SetItemsProcessed(state.iterations());
    state.counters["final_length"] = static_cast<double>(record.dna.size());
}

BENCHMARK_CAPTURE(resumedEvolution, evolved600, evolvedGene)->Iterations(100000);
BENCHMARK_CAPTURE(fromScratchEvolution, evolved600, evolvedGene)->Iterations(100000);
BENCHMARK_CAPTURE(resumedEvolution, grown32k, longGene)->Iterations(5000);
BENCHMARK_CAPTURE(fromScratchEvolution, grown32k, longGene)->Iterations(5000);
BENCHMARK_CAPTURE(resumedEvolution, nukl, bundledGene)->Iterations(20000);
BENCHMARK_CAPTURE(fromScratchEvolution, nukl, bundledGene)->Iterations(20000);

// Scoring one mutant of a fixed reference, and recording a reference's reading from scratch.
void resumedScoreOfAMutant(benchmark::State& state, const char* geneFile) {
    GeneRecord reference;
    if (!load(state, geneFile, reference)) return;
    ResumingScorer scorer;
    scorer.setReference(reference.dna);
    RandomGenerator random;
    std::int32_t counter = reference.birthGeneration;
    std::string mutant;
    for (auto _ : state) {
        mutant.assign(reference.dna);
        applyMutation(mutant, counter, random);
        if (mutant != reference.dna) benchmark::DoNotOptimize(scorer.score(mutant));
    }
    state.SetItemsProcessed(state.iterations());
}

void recordingAReference(benchmark::State& state, const char* geneFile) {
    GeneRecord reference;
    if (!load(state, geneFile, reference)) return;
    ResumingScorer scorer;
    for (auto _ : state) benchmark::DoNotOptimize(scorer.setReference(reference.dna));
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(resumedScoreOfAMutant, evolved600, evolvedGene);
BENCHMARK_CAPTURE(resumedScoreOfAMutant, grown32k, longGene);
BENCHMARK_CAPTURE(recordingAReference, evolved600, evolvedGene);
BENCHMARK_CAPTURE(recordingAReference, grown32k, longGene);

}  // namespace
}  // namespace codon::bench
