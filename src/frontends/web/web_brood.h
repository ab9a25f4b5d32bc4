// The brood on its way to the page while breeding by eye: the tiles' figures as JSON and their
// creatures' pictures, for the page's grid that a person taps.
#pragma once

#include <string>

#include "evolution/brood.h"

namespace codon {

// {"firstTrial", "reference": {"generation", "lifeValue"}, "acceptable": tile or null,
// "tiles": [{"generation", "lifeValue", "kind", "changed"}]}; kind 1 to 5 as MutationKind.
std::string broodJson(const Brood& brood);

namespace web {
// The brood with its pictures (each creatureSide pixels square, RGBA, one after another), or
// nullptr when breeding has ended.
void postBrood(const Brood* brood);
}  // namespace web

}  // namespace codon
