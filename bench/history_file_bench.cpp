// The history file of a batch run: what keeping it costs a trial, and the time to rebuild an
// individual from it in the worst place, just before a checkpoint, so that the most trials are
// run again.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "batch/batch_evolution.h"
#include "batch/history_replay.h"
#include "bench_genes.h"
#include "lineage/history_file.h"
#include "lineage/history_recorder.h"

namespace codon::bench {
namespace {

namespace fs = std::filesystem;

// A scratch file of this process, removed however the benchmark ends.
struct ScratchHistory {
    fs::path path = fs::temp_directory_path() /
                    ("codon-history-bench-" + std::to_string(::getpid()) + ".history");
    ~ScratchHistory() {
        std::error_code ignored;
        fs::remove(path, ignored);
    }
};

void keepHistory(benchmark::State& state, const char* gene, bool keep) {
    const GeneRecord loaded = loadGene(gene);
    ScratchHistory scratch;
    BatchEvolution evolution(loaded, nullptr);
    std::optional<HistoryRecorder> recorder;
    if (keep) {
        recorder.emplace(HistoryBlockWriter::create(scratch.path), evolution.record(),
                         evolution.lifeValue(), evolution.state().random.state(), HistoryPacing{});
    }
    std::int64_t trial = 0;
    for (auto _ : state) {
        if (!evolution.canContinue()) evolution = BatchEvolution(loaded, nullptr);
        const TrialResult result = evolution.runOneTrial();
        ++trial;
        if (recorder)
            recorder->trialFinished(trial, result.accepted, evolution.record(), evolution.state());
    }
}

void trialWithoutHistory(benchmark::State& state) { keepHistory(state, longGene, false); }
void trialKeepingHistory(benchmark::State& state) { keepHistory(state, longGene, true); }
BENCHMARK(trialWithoutHistory);
BENCHMARK(trialKeepingHistory);

// A run of a little more than one checkpoint's trials; the individual rebuilt is the last one
// before the second checkpoint.
void rebuildBeforeACheckpoint(benchmark::State& state, const char* gene) {
    const GeneRecord loaded = loadGene(gene);
    ScratchHistory scratch;
    const HistoryPacing pacing;
    {
        BatchEvolution evolution(loaded, nullptr);
        HistoryRecorder recorder(HistoryBlockWriter::create(scratch.path), evolution.record(),
                                 evolution.lifeValue(), evolution.state().random.state(), pacing);
        const std::int64_t trials = pacing.checkpointTrials + 10;
        for (std::int64_t trial = 1; trial <= trials; ++trial) {
            const TrialResult result = evolution.runOneTrial();
            recorder.trialFinished(trial, result.accepted, evolution.record(), evolution.state());
        }
        const HistoryMoment end = momentOf(trials, evolution.state());
        recorder.finish(evolution.record(), &end);
    }
    const HistoryFile history(scratch.path);
    const std::uint64_t index = history.checkpoints().at(1).individuals - 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rebuildIndividual(history, index));
    }
    state.counters["trials_run_again"] = static_cast<double>(pacing.checkpointTrials);
}

void rebuildNukl(benchmark::State& state) { rebuildBeforeACheckpoint(state, bundledGene); }
void rebuildLong(benchmark::State& state) { rebuildBeforeACheckpoint(state, longGene); }
BENCHMARK(rebuildNukl)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(rebuildLong)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace codon::bench
