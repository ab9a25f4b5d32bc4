// Breeding by eye: the loop stopped between trials with a brood on show, until a person (or a
// key script) picks a tile, passes the brood over or leaves breeding.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "evolution/run_changes.h"
#include "evolution/session.h"
#include "evolution/trial.h"

namespace codon {

// What of the evolution loop breeding takes over: its trial stage, its two scratch texts, its
// count of trials and the limit on it.
struct BreedingLoop {
    TrialStage& stage;
    std::string (&scratch)[2];
    // The loop's trials so far; the trial whose step between trials breeding starts in is the
    // brood's first.
    std::int64_t& trial;
    std::optional<std::int64_t> trialLimit;
    int broodSize = 9;
};

// Breeds from the current trial on, taking the changes of source (waiting on choices while none
// waits) until breeding is left. A pick is made as its trial would have been made, then accepted
// whatever its life value; the trials before it count as tried. When breeding is left, the loop
// goes on with `trial`, the first trial no brood has used. Throws TrialLimitReached once a pick
// or a brood passed over reaches the limit, and whatever choices throws.
void breedByEye(EvolutionSession& session, EvolutionState& state, RunChangeSource& source,
                ChoiceWait* choices, BreedingLoop& loop);

}  // namespace codon
