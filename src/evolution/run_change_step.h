// The step between trials that makes the branches and saves asked for beside the run.
#pragma once

#include "evolution/session.h"
#include "evolution/trial.h"
#include "evolution/run_changes.h"

namespace codon {

// Makes every change waiting in source, in order. A branch redraws page 0 and the left panel as
// an acceptance does, without a record line or the bell, and tells the progress observer; a
// save that fails is shown in the menu area, as Save's failures are.
void makeRunChanges(EvolutionSession& session, EvolutionState& state, RunChangeSource& source);

}  // namespace codon
