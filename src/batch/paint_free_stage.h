// The trial steps of an evolution without a screen: mutate without a label, score without
// painting by resuming the reference's recorded reading, and record each acceptance in a log when one is open.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lifevalue/resuming_scorer.h"
#include "evolution/trial.h"
#include "genefile/file_failure.h"
#include "machine/graphics_plane.h"

namespace codon {

class RecordLog;

class PaintFreeStage : public TrialStage {
public:
    explicit PaintFreeStage(RecordLog* log = nullptr) : log_(log) {}

    MutationKind mutate(std::string& mutantDna, std::int32_t& generationCounter,
                        RandomGenerator& random) override;
    // The mutant is the reference's text edited, scored by its edit and undone when rejected.
    bool editsInPlace() const override { return true; }
    MutationKind mutateInPlace(std::string& dna, std::int32_t& generationCounter, RandomGenerator& random,
                               std::string& removedBytes) override;
    std::optional<DnaEdit> lastEdit() const override { return edit_; }
    float scoreMutant(const std::string& mutantDna) override;
    void mutantAccepted(const GeneRecord& record, float lifeValue) override;

    // A write to the log that failed; the log is closed then, so the run can end cleanly.
    const std::optional<FileFailure>& recordFailure() const { return recordFailure_; }

private:
    RecordLog* log_;
    // The reference's reading, from which every mutant's scoring resumes.
    ResumingScorer scorer_;
    DnaEdit edit_;
    std::optional<FileFailure> recordFailure_;
};

}  // namespace codon
