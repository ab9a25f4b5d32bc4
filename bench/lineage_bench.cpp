// The lineage kept beside a run: memory after a million acceptances, the cost of one
// acceptance, and the time to rebuild an ancestor from its edits.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "lineage/lineage_history.h"
#include "mutation/mutation.h"

namespace codon::bench {
namespace {

constexpr std::size_t acceptances = 1'000'000;

// The lengths a gene is kept between: genes of a few hundred to a few thousand letters, as
// real runs grow them, and genes near the longest text the program holds, the worst case for
// the full texts kept.
struct GeneSizes {
    std::size_t start, shortest, longest;
};
constexpr GeneSizes usualGenes{1500, 100, 4000};
constexpr GeneSizes longestGenes{31000, 30000, 32767};
constexpr std::size_t startLength = usualGenes.start;
constexpr std::size_t longestGene = usualGenes.longest;

std::string startGene(std::size_t length = startLength) {
    static const char letters[] = "ACGT";
    std::string dna(length, 'A');
    std::uint32_t state = 12345;
    for (char& letter : dna) {
        state = state * 1664525u + 1013904223u;
        letter = letters[state >> 30];
    }
    return dna;
}

// The resident memory of this process, to check what the history says it holds.
double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1e6;
}

// A history filled as a run fills it: each mutant made by the program's own mutation operator
// and accepted whenever it differs (a run accepts far fewer, which changes nothing here).
struct FilledHistory {
    LineageHistory history;
    std::size_t lengthSum = 0;
    double residentGrowth = 0.0;

    explicit FilledHistory(GeneSizes sizes) {
        GeneRecord record;
        record.geneName = "BENCH";
        record.dna = startGene(sizes.start);
        RandomGenerator random;
        std::int32_t counter = 0;
        const double residentBefore = residentMegabytes();
        history.referenceChanged(record, 0.0f, random.state(), ReferenceChange::loaded);
        std::string mutant;
        while (history.size() < acceptances + 1) {
            mutant = record.dna;
            applyMutation(mutant, counter, random);
            if (mutant == record.dna || mutant.size() > sizes.longest || mutant.size() < sizes.shortest) {
                continue;
            }
            record.dna.swap(mutant);
            record.birthGeneration = counter;
            lengthSum += record.dna.size();
            history.referenceChanged(record, 1.0f, random.state(), ReferenceChange::accepted);
        }
        residentGrowth = residentMegabytes() - residentBefore;
    }
};

FilledHistory& filled() {
    static const auto history = std::make_unique<FilledHistory>(usualGenes);
    return *history;
}

FilledHistory& filledWithLongGenes() {
    static const auto history = std::make_unique<FilledHistory>(longestGenes);
    return *history;
}

// range(0): 0 for genes of usual sizes, 1 for genes near the longest.
void BM_HistoryOfAMillionAcceptances(benchmark::State& state) {
    FilledHistory& run = state.range(0) == 0 ? filled() : filledWithLongGenes();
    for (auto _ : state) benchmark::DoNotOptimize(run.history.memoryBytes());
    state.counters["entries"] = static_cast<double>(run.history.size());
    state.counters["MB"] = static_cast<double>(run.history.memoryBytes()) / 1e6;
    state.counters["residentGrowthMB"] = run.residentGrowth;
    state.counters["bytesPerEntry"] = static_cast<double>(run.history.memoryBytes()) /
                                      static_cast<double>(run.history.size());
    state.counters["meanLength"] = static_cast<double>(run.lengthSum) / static_cast<double>(acceptances);
}
BENCHMARK(BM_HistoryOfAMillionAcceptances)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RebuildFurthestFromAFullTextOfALongGene(benchmark::State& state) {
    FilledHistory& run = filledWithLongGenes();
    for (auto _ : state) {
        benchmark::DoNotOptimize(run.history.dnaAt(LineageHistory::keyframeSpacing - 1));
    }
}
BENCHMARK(BM_RebuildFurthestFromAFullTextOfALongGene)->Unit(benchmark::kMicrosecond);

// Rebuilding individual index: the loaded gene (kept whole), the one furthest from a kept
// text near the start, and one in the middle of the run.
void BM_RebuildAncestor(benchmark::State& state) {
    FilledHistory& run = filled();
    const auto index = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(run.history.dnaAt(index));
}
BENCHMARK(BM_RebuildAncestor)
    ->Arg(0)
    ->Arg(LineageHistory::keyframeSpacing - 1)
    ->Arg(acceptances / 2 + LineageHistory::keyframeSpacing - 1)
    ->Arg(acceptances)
    ->Unit(benchmark::kMicrosecond);

// One acceptance told to the history: the diff against the reference and the stored edit.
void BM_AppendAcceptance(benchmark::State& state) {
    LineageHistory history;
    GeneRecord record;
    record.dna = startGene();
    RandomGenerator random;
    std::int32_t counter = 0;
    history.referenceChanged(record, 0.0f, random.state(), ReferenceChange::loaded);
    std::string mutant;
    for (auto _ : state) {
        state.PauseTiming();
        do {
            mutant = record.dna;
            applyMutation(mutant, counter, random);
        } while (mutant == record.dna || mutant.size() > longestGene || mutant.size() < 100);
        record.dna.swap(mutant);
        state.ResumeTiming();
        history.referenceChanged(record, 1.0f, random.state(), ReferenceChange::accepted);
    }
}
BENCHMARK(BM_AppendAcceptance)->Iterations(200000);

}  // namespace
}  // namespace codon::bench
