// Keeps a run's history file as the run goes: the loaded gene, a checkpoint every so many trials
// (from which any individual after it is rebuilt by running its trials again) and after every
// change a replay could not give, a sample of each individual whose life value rose and of a
// thinning series of the rest, and the run's changes. What it writes does not grow with the
// individuals, so a run may go on for days.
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

// Where a run stands between two trials: what a checkpoint holds.
struct HistoryMoment {
    std::int64_t trial = 0;  // trials run so far
    std::int32_t generationCounter = 0;
    float lifeValue = 0.0f;  // the reference's
    std::uint32_t randomState = 0;
};

class HistoryRecorder {
public:
    // Writes the loaded gene, which is individual 0, and the first checkpoint.
    HistoryRecorder(HistoryBlockWriter writer, const GeneRecord& loaded, float lifeValue,
                    std::uint32_t randomState, HistoryPacing pacing);

    // An individual became the reference by the life value's choice, at `at`'s trial; a
    // checkpoint follows when one is due.
    void accepted(const GeneRecord& reference, const HistoryMoment& at);
    // After a trial with everything of the moment known (a batch run): a checkpoint when one
    // is due, rejected trials included.
    void trialFinished(std::int64_t trial, bool accepted, const GeneRecord& reference,
                       const EvolutionState& state);
    // The run changed in a way no replay gives: the change is written with a checkpoint of
    // where the run goes on from. A pick also makes an individual.
    // unrecorded: a pick-like new individual that made no record line.
    void changed(HistoryRunChange change, const GeneRecord& reference, const HistoryMoment& at,
                 bool unrecorded = false);
    // A change that moves nothing (a save, recording started or stopped).
    void noted(HistoryRunChange change);
    // A checkpoint of a moment an ordinary run reaches (the start of a brood), unless one was
    // made at that trial already.
    void checkpoint(const GeneRecord& reference, const HistoryMoment& at);
    std::int64_t lastCheckpointTrial() const { return lastCheckpointTrial_; }
    // Writes every record not yet written, with a last checkpoint when `at` is given, and makes
    // them durable. Called at the end of a run; the file then tells all of it.
    void finish(const GeneRecord& reference, const HistoryMoment* at);

    std::uint64_t individuals() const { return individuals_; }
    std::uint64_t referenceIndex() const { return referenceIndex_; }
    std::uint64_t bytesWritten() const { return writer_.size() + encoder_.bytes().size(); }

private:
    void addIndividual(const GeneRecord& reference, float lifeValue);
    void writeCheckpoint(const GeneRecord& reference, const HistoryMoment& at, bool afterChange,
                         bool newReference = false, bool unrecorded = false);
    void writeBlock();

    HistoryBlockWriter writer_;
    HistoryBlockEncoder encoder_;
    HistoryPacing pacing_;
    std::uint64_t individuals_ = 1;  // the loaded gene is 0
    std::uint64_t referenceIndex_ = 0;
    float referenceLifeValue_;
    std::int64_t lastCheckpointTrial_ = 0;
};

// The moment a batch run's state tells.
HistoryMoment momentOf(std::int64_t trial, const EvolutionState& state);

}  // namespace codon
