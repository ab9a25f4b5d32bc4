// A brood: the mutants the next trials would make from the reference, made ahead so that a
// person can pick among them by eye, with what each trial leaves behind so that a pick can take
// the run up at any of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "evolution/trial.h"
#include "mutation/mutation.h"

namespace codon {

// The sizes a brood may have: square grids.
constexpr int defaultBroodSize = 9;
bool isBroodSize(int size);

struct BroodTile {
    std::string dna;
    MutationKind kind = MutationKind::Insertion;
    std::int32_t trialNumber = 0;  // the mutant's generation, as the trial would number it
    float lifeValue = 0.0f;  // the reference's when the mutation left the text as it was
    bool dnaChanged = false;
    // The generator's state after this trial's mutation: where the run goes on after it.
    std::uint32_t randomStateAfter = 0;
};

struct Brood {
    // The reference the tiles are made from, and the loop's state before the first of them.
    std::string referenceDna;
    std::int32_t referenceGeneration = 0;
    float referenceLifeValue = 0.0f;
    std::int32_t counterBefore = 0;
    std::uint32_t randomStateBefore = 0;
    // The loop's own number (1 the first after start-up) of the first tile's trial.
    std::int64_t firstTrial = 1;
    std::vector<BroodTile> tiles;
    // The picks made since breeding started that an undo can take back, the earliest first: the
    // tiles that became the reference.
    std::vector<BroodTile> picks;
    // The tile the life value would have accepted first: the first that differs from the
    // reference and scores no lower. None when the life value accepts none of them.
    std::optional<std::size_t> firstAcceptable;
};

// The mutants of the next `size` trials from this reference and state, in trial order, each
// made by the mutation operator from the reference with the counter and generator going on as
// the trials would take them. state is left as it was; the values are lifeValueWithoutPainting's,
// which the pages would give.
Brood makeBrood(const std::string& referenceDna, std::int32_t referenceGeneration,
                const EvolutionState& state, std::int64_t firstTrial, int size);

}  // namespace codon
