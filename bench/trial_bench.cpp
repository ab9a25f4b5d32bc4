// The cost of one trial's work: the painted trial of the interactive program and the
// painting-free trial of batch evolution; and per step of a reading, the pen chain alone, the
// recording read of a whole reference and the reading of evolve's mutants.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "bench_genes.h"
#include "expression/expression.h"
#include "expression/gene_reader.h"
#include "lifevalue/life_value.h"
#include "lifevalue/resuming_scorer.h"
#include "mutation/mutation.h"
#include "machine/graphics_plane.h"
#include "machine/text_screen.h"

namespace codon::bench {
namespace {

// The screen as the interactive program keeps it: world window of the whole plane, one unit
// per pixel, origin where the creature viewport's centre is.
struct ShownScreen {
    GraphicsPlane plane;
    TextScreen screen{&plane};
    ShownScreen() { plane.setWorldWindow(-320, -269, 319, 130); }
};

float paintedLifeValue(ShownScreen& shown, const std::string& dna) {
    // Page 1 drawn and shown, as while mutants are shown, so the codons are echoed too.
    expressGene(1, 1, dna, shown.screen, shown.plane);
    return evaluateLifeValue(1, 1, shown.plane);
}

float paintingFreeLifeValue(const std::string& dna) { return lifeValueWithoutPainting(dna); }

// Every trial starts from the same reference, so the gene keeps its size for the whole run;
// the counter still advances, so each trial makes a different mutation. Every mutant is scored,
// unchanged ones too, so that the two kinds of trial do the same work besides the scoring.
template <typename Score>
void runTrials(benchmark::State& state, const GeneRecord& reference, Score score) {
    RandomGenerator random;
    std::int32_t counter = reference.birthGeneration;
    std::string mutant;
    for (auto _ : state) {
        mutant.assign(reference.dna);
        applyMutation(mutant, counter, random);
        float lifeValue = score(mutant);
        benchmark::DoNotOptimize(lifeValue);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["letters"] = static_cast<double>(reference.dna.size());
}

bool loadOrSkip(benchmark::State& state, const char* geneFile, GeneRecord& record) {
    try {
        record = loadGene(geneFile);
        return true;
    } catch (const std::exception&) {
        state.SkipWithError((std::string("cannot read ") + geneFile).c_str());
        return false;
    }
}

void paintedTrial(benchmark::State& state, const char* geneFile) {
    GeneRecord reference;
    if (!loadOrSkip(state, geneFile, reference)) return;
    ShownScreen shown;
    // Both scorers must agree, or the comparison of their costs means nothing.
    if (paintedLifeValue(shown, reference.dna) != paintingFreeLifeValue(reference.dna)) {
        state.SkipWithError("the two scorers disagree on the reference");
        return;
    }
    runTrials(state, reference, [&shown](const std::string& dna) { return paintedLifeValue(shown, dna); });
}

void paintingFreeTrial(benchmark::State& state, const char* geneFile) {
    GeneRecord reference;
    if (!loadOrSkip(state, geneFile, reference)) return;
    runTrials(state, reference, paintingFreeLifeValue);
}

BENCHMARK_CAPTURE(paintedTrial, bundled, bundledGene);
BENCHMARK_CAPTURE(paintedTrial, evolved600, evolvedGene);
BENCHMARK_CAPTURE(paintingFreeTrial, bundled, bundledGene);
BENCHMARK_CAPTURE(paintingFreeTrial, evolved600, evolvedGene);

// How each trial's cost grows with the gene's length.
void paintedTrialByLength(benchmark::State& state) {
    GeneRecord reference;
    reference.dna = dnaOfLength(static_cast<std::size_t>(state.range(0)));
    ShownScreen shown;
    runTrials(state, reference, [&shown](const std::string& dna) { return paintedLifeValue(shown, dna); });
    state.SetComplexityN(state.range(0));
}

void paintingFreeTrialByLength(benchmark::State& state) {
    GeneRecord reference;
    reference.dna = dnaOfLength(static_cast<std::size_t>(state.range(0)));
    runTrials(state, reference, paintingFreeLifeValue);
    state.SetComplexityN(state.range(0));
}

void doublingLengths(benchmark::internal::Benchmark* benchmark) {
    for (int length = 150; length <= 9600; length *= 2) benchmark->Arg(length);
    benchmark->Complexity(benchmark::oN);
}

BENCHMARK(paintedTrialByLength)->Apply(doublingLengths);
BENCHMARK(paintingFreeTrialByLength)->Apply(doublingLengths);

// Per step of a reading, items per second being steps per second. The pen chain alone reads the
// codons and moves the pen, keeping only the last box, so that it is the floor under any sink.
class PenChainSink {
public:
    void echoCodon(std::string_view) {}
    void echoSkipped(std::string_view) {}
    bool stepStarting(const ReadingState&) {
        ++steps;
        return true;
    }
    void fill(const PenBox& box) { corner += box.x2 + box.y2; }

    std::int64_t steps = 0;
    float corner = 0.0f;
};

void penChainAlone(benchmark::State& state, const char* geneFile) {
    GeneRecord reference;
    if (!loadOrSkip(state, geneFile, reference)) return;
    std::int64_t steps = 0;
    for (auto _ : state) {
        PenChainSink sink;
        readGene(reference.dna, sink);
        benchmark::DoNotOptimize(sink.corner);
        steps += sink.steps;
    }
    state.SetItemsProcessed(steps);
}

// The reference's reading recorded from its first letter, as at the start of a run.
void recordingReadOfAReference(benchmark::State& state, const char* geneFile) {
    GeneRecord reference;
    if (!loadOrSkip(state, geneFile, reference)) return;
    ResumingScorer scorer;
    std::int64_t steps = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scorer.setReference(reference.dna));
        steps += static_cast<std::int64_t>(scorer.reference().steps.size());
    }
    state.SetItemsProcessed(steps);
}

// The mutants of one reference scored as evolve scores them, by their edits, per step each
// read itself: the whole score counted (the resume's samples, the rescoring), not the reading
// alone. Mutants read no step of their own when the change lies past the reading's end.
void mutantReadOfEvolve(benchmark::State& state, const char* geneFile) {
    GeneRecord reference;
    if (!loadOrSkip(state, geneFile, reference)) return;
    ResumingScorer scorer;
    scorer.setReference(reference.dna);
    RandomGenerator random;
    std::int32_t counter = reference.birthGeneration;
    std::string mutant = reference.dna;
    std::string removed;
    std::int64_t steps = 0;
    for (auto _ : state) {
        DnaEdit edit;
        applyMutation(mutant, counter, random, &edit, &removed);
        if (editChangedText(mutant, edit, removed)) {
            benchmark::DoNotOptimize(scorer.score(mutant, edit.at, editSharedEnd(edit, mutant.size())));
            steps += static_cast<std::int64_t>(scorer.lastStepsRead());
        }
        undoDnaEdit(mutant, edit, removed);
    }
    state.SetItemsProcessed(steps);
    // Seconds per trial.
    state.counters["per_trial"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate |
                                                         benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE(penChainAlone, evolved600, evolvedGene);
BENCHMARK_CAPTURE(penChainAlone, grown32k, longGene);
BENCHMARK_CAPTURE(recordingReadOfAReference, evolved600, evolvedGene);
BENCHMARK_CAPTURE(recordingReadOfAReference, grown32k, longGene);
BENCHMARK_CAPTURE(mutantReadOfEvolve, evolved600, evolvedGene);
BENCHMARK_CAPTURE(mutantReadOfEvolve, grown32k, longGene);

}  // namespace
}  // namespace codon::bench
