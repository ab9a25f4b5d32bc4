// An evolution run without a screen: the gene record, the loop's state and the tallies a batch
// user wants, advanced one shared trial at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "batch/paint_free_stage.h"
#include "evolution/trial.h"
#include "genefile/gene_record.h"

namespace codon {

class RecordLog;

// Why a batch run ended.
enum class BatchStop {
    trialsDone,  // the requested number of trials ran
    stopRequested,  // the caller asked (the break key)
    counterExhausted,  // the 32-bit generation counter cannot number another trial
    recordFailed,  // a record line could not be written
};

class BatchEvolution {
public:
    // Scores the loaded gene without painting and starts the counter at its birth generation.
    // Acceptances are appended to log while it is open. The generator starts from randomState.
    BatchEvolution(GeneRecord record, RecordLog* log,
                   std::uint32_t randomState = RandomGenerator::startState);
    // Goes on from where a run was: its reference, and the counter, life value and generator of
    // that moment (a history's checkpoint), without scoring the reference again.
    BatchEvolution(GeneRecord record, RecordLog* log, const EvolutionState& state);

    // One trial. Call only while canContinue().
    TrialResult runOneTrial();
    bool canContinue() const;

    const GeneRecord& record() const { return record_; }
    const EvolutionState& state() const { return state_; }
    float lifeValue() const { return state_.referenceLifeValue; }
    std::int64_t trialsDone() const { return trialsDone_; }
    std::int64_t acceptances() const { return acceptances_; }
    const std::optional<FileFailure>& recordFailure() const { return stage_.recordFailure(); }

private:
    GeneRecord record_;
    PaintFreeStage stage_;
    EvolutionState state_;
    std::string mutantDna_;
    std::int64_t trialsDone_ = 0;
    std::int64_t acceptances_ = 0;
};

// Runs trials until trialLimit trials have run (none: no limit), stopRequested answers true
// after a trial, the counter is exhausted or a record line fails. afterTrial is called after
// every trial, for a progress display.
BatchStop runBatch(BatchEvolution& evolution, std::optional<std::int64_t> trialLimit,
                   const std::function<bool()>& stopRequested,
                   const std::function<void(const BatchEvolution&)>& afterTrial = {});

// "trials 100000  accepted 812  generation 99731  life 3410  length 613"
std::string summaryLine(const BatchEvolution& evolution);

}  // namespace codon
