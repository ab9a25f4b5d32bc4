// The record step of an acceptance: one line for the new reference while recording.
#pragma once

#include "evolution/session.h"

namespace codon {

// Appends the reference's line when recording. A failed write stops recording (the log keeps
// what it holds) and shows the failure in the menu area; the evolution goes on.
void recordAcceptance(EvolutionSession& session, float referenceLifeValue);

}  // namespace codon
