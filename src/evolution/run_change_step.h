// The step between trials that makes the branches and saves asked for beside the run.
#pragma once

#include "evolution/breeding_step.h"
#include "evolution/session.h"
#include "evolution/trial.h"
#include "evolution/run_changes.h"

namespace codon {

// Makes every change waiting in source, in order. A branch redraws page 0 and the left panel as
// an acceptance does, without a record line or the bell, and tells the progress observer; a
// save that fails is shown in the menu area, as Save's failures are.
// A breeding change starts breeding when the loop is given (breeding); without it, and for a pick
// or another brood with none on show, it changes nothing.
void makeRunChanges(EvolutionSession& session, EvolutionState& state, RunChangeSource& source,
                    ChoiceWait* choices = nullptr, BreedingLoop* breeding = nullptr);

// The two changes on their own, for breeding, which takes them while a brood is on show.
void branchTo(EvolutionSession& session, EvolutionState& state, const BranchChange& change);
void saveIndividual(EvolutionSession& session, const SaveAsChange& change);

}  // namespace codon
