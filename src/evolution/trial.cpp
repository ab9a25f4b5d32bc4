// One trial of the evolution: copy, mutate, score, accept.
#include "evolution/trial.h"

#include <limits>
#include <string>

#include "genefile/file_failure.h"

namespace codon {

// Only a birth generation equal to the limit is refused: 2147483646 still passes, as one more step
// fits the counter.
void requireRoomForATrial(const GeneRecord& record) {
    if (record.birthGeneration < std::numeric_limits<std::int32_t>::max()) return;
    throw FileFailure(FailureCode::overflow,
                      "the birth generation AGE=" + std::to_string(record.birthGeneration) +
                          " is the generation counter's largest value, so no trial after it can "
                          "be numbered; give the gene a smaller AGE");
}

EvolutionState startEvolution(const GeneRecord& record, float referenceLifeValue) {
    EvolutionState state;
    state.generationCounter = record.birthGeneration;
    state.referenceLifeValue = referenceLifeValue;
    return state;
}

TrialResult runTrial(GeneRecord& record, EvolutionState& state, TrialStage& stage,
                     std::string& mutantDna, bool acceptAnyway) {
    TrialResult result;
    // The scratch text may still hold an earlier mutant or a former reference, so it is
    // overwritten whole before the stage mutates it.
    mutantDna.assign(record.dna);
    result.kind = stage.mutate(mutantDna, state.generationCounter, state.random);
    // Read after mutate, which takes the counter by reference and advances it.
    result.trialNumber = state.generationCounter;
    result.edit = stage.lastEdit();
    stage.mutantMade(mutantDna);

    // An unchanged mutant can never be accepted, so it is spared the evaluation.
    result.dnaChanged = mutantDna != record.dna;
    result.mutantLifeValue =
        result.dnaChanged ? stage.scoreMutant(mutantDna) : state.referenceLifeValue;
    stage.mutantScored(result.trialNumber, result.mutantLifeValue);

    // A tie is enough: with the reference at 120, a differing mutant at 120 replaces it and one at
    // 119 does not. acceptAnyway bypasses both tests.
    result.accepted =
        acceptAnyway || (result.dnaChanged && result.mutantLifeValue >= state.referenceLifeValue);
    if (result.accepted) {
        // The swap copies no text but leaves the former reference in mutantDna, so after an
        // acceptance the new DNA must be read from record.
        record.dna.swap(mutantDna);
        record.birthGeneration = state.generationCounter;
        state.referenceLifeValue = result.mutantLifeValue;
        stage.mutantAccepted(record, state.referenceLifeValue);
    }
    return result;
}

}  // namespace codon
