// Making a brood: the next trials' mutants, ahead of the trials.
#include "evolution/brood.h"

#include "lifevalue/life_value.h"

namespace codon {

bool isBroodSize(int size) { return size == 4 || size == 9 || size == 16; }

Brood makeBrood(const std::string& referenceDna, std::int32_t referenceGeneration,
                const EvolutionState& state, std::int64_t firstTrial, int size) {
    Brood brood;
    brood.referenceDna = referenceDna;
    brood.referenceGeneration = referenceGeneration;
    brood.referenceLifeValue = state.referenceLifeValue;
    brood.counterBefore = state.generationCounter;
    brood.randomStateBefore = state.random.state();
    brood.firstTrial = firstTrial;
    // A copy: the brood's trials are made ahead, and happen only when a pick takes them up.
    std::int32_t counter = state.generationCounter;
    RandomGenerator random = state.random;
    brood.tiles.reserve(static_cast<std::size_t>(size));
    for (int k = 0; k < size; ++k) {
        BroodTile tile;
        tile.dna = referenceDna;
        tile.kind = applyMutation(tile.dna, counter, random);
        tile.trialNumber = counter;
        tile.randomStateAfter = random.state();
        tile.dnaChanged = tile.dna != referenceDna;
        tile.lifeValue = tile.dnaChanged ? lifeValueWithoutPainting(tile.dna) : state.referenceLifeValue;
        if (!brood.firstAcceptable && tile.dnaChanged && tile.lifeValue >= state.referenceLifeValue) {
            brood.firstAcceptable = brood.tiles.size();
        }
        brood.tiles.push_back(std::move(tile));
    }
    return brood;
}

}  // namespace codon
