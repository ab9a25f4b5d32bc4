// The batch evolution run: trials in a loop with the reasons to stop.
#include "batch/batch_evolution.h"

#include "lifevalue/life_value.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace codon {

// Runs trials one after another with no screen, holding the record, the loop's state and the
// tallies in one object. runBatch asks its reasons to stop before each trial, then runOneTrial
// hands record, state and stage to the shared runTrial. A fresh run scores its starting text
// first, so record_ must stay declared before state_, which is computed from it.
BatchEvolution::BatchEvolution(GeneRecord record, RecordLog* log, std::uint32_t randomState)
    : record_(std::move(record)),
      stage_(log),
      state_(startEvolution(record_, lifeValueWithoutPainting(record_.dna))) {
    // Replaces the generator state startEvolution gave, so the caller's value decides the course
    // of the trials.
    state_.random.setState(randomState);
}

BatchEvolution::BatchEvolution(GeneRecord record, RecordLog* log, const EvolutionState& state)
    : record_(std::move(record)), stage_(log), state_(state) {}

bool BatchEvolution::canContinue() const {
    // The trial's number is the counter after its increment, which must stay a 32-bit value.
    return state_.generationCounter < std::numeric_limits<std::int32_t>::max() && !stage_.recordFailure();
}

TrialResult BatchEvolution::runOneTrial() {
    const TrialResult result = runTrial(record_, state_, stage_, mutantDna_);
    ++trialsDone_;
    if (result.accepted) ++acceptances_;
    return result;
}

BatchStop runBatch(BatchEvolution& evolution, std::optional<std::int64_t> trialLimit,
                   const std::function<bool()>& stopRequested,
                   const std::function<void(const BatchEvolution&)>& afterTrial) {
    std::int64_t trialsThisRun = 0;
    for (;;) {
        // Asked first, because canContinue() is also false after a failed record and would report
        // counterExhausted. A limit of 0 runs no trial.
        if (evolution.recordFailure()) return BatchStop::recordFailed;
        if (trialLimit && trialsThisRun >= *trialLimit) return BatchStop::trialsDone;
        if (stopRequested && stopRequested()) return BatchStop::stopRequested;
        if (!evolution.canContinue()) return BatchStop::counterExhausted;
        evolution.runOneTrial();
        ++trialsThisRun;
        if (afterTrial) afterTrial(evolution);
    }
}

std::string summaryLine(const BatchEvolution& evolution) {
    return "trials " + std::to_string(evolution.trialsDone()) + "  accepted " +
           std::to_string(evolution.acceptances()) + "  generation " +
           std::to_string(evolution.record().birthGeneration) + "  life " +
           std::to_string(std::llround(evolution.lifeValue())) + "  length " +
           std::to_string(evolution.record().dna.size());
}

}  // namespace codon
