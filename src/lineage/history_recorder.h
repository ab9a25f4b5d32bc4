// Keeps a run's history file as the run goes: the loaded gene, a checkpoint every so many trials
// (from which any individual after it is rebuilt by running its trials again), a sample of each
// individual whose life value rose and of a thinned series of the rest, and the run's changes.
// What it writes does not grow with the individuals kept in detail, so a run may go on for days.
#pragma once

#include <cstdint>
#include <string>

#include "evolution/trial.h"
#include "genefile/gene_record.h"
#include "lineage/history_blocks.h"
#include "lineage/history_records.h"

namespace codon {

struct HistoryPacing {
    // Trials between two checkpoints: a rebuild runs at most this many trials again.
    std::int64_t checkpointTrials = 65536;
    // Individuals sampled one by one before the series is thinned: past n times this many,
    // one in 2^n is sampled (besides every one whose life value rose).
    std::uint64_t samplesBeforeThinning = 65536;
};

class HistoryRecorder {
public:
    // Writes the loaded gene, which is individual 0, and the first checkpoint.
    HistoryRecorder(HistoryBlockWriter writer, const GeneRecord& loaded, float lifeValue,
                    std::uint32_t randomState, HistoryPacing pacing);

    // After trial `trial` (1 the first), whether it was accepted, with the reference and the
    // state the next trial goes on from.
    void trialFinished(std::int64_t trial, bool accepted, const GeneRecord& reference,
                       const EvolutionState& state);
    // Writes a checkpoint of where the run is now and every record not yet written, and makes
    // them durable. Called at the end of a run; the file then tells all of it.
    void finish(std::int64_t trial, const GeneRecord& reference, const EvolutionState& state);

    std::uint64_t individuals() const { return individuals_; }
    std::uint64_t bytesWritten() const { return writer_.size() + encoder_.bytes().size(); }

private:
    void writeCheckpoint(std::int64_t trial, const GeneRecord& reference, const EvolutionState& state);
    void writeBlock();

    HistoryBlockWriter writer_;
    HistoryBlockEncoder encoder_;
    HistoryPacing pacing_;
    std::uint64_t individuals_ = 1;  // the loaded gene is 0
    std::uint64_t referenceIndex_ = 0;
    float referenceLifeValue_;
    std::int64_t lastCheckpointTrial_ = 0;
};

}  // namespace codon
