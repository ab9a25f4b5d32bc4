// One trial of the evolution: copy, mutate, score, accept.
#include "evolution/trial.h"

namespace codon {

EvolutionState startEvolution(const GeneRecord& record, float referenceLifeValue) {
    EvolutionState state;
    state.generationCounter = record.birthGeneration;
    state.referenceLifeValue = referenceLifeValue;
    return state;
}

TrialResult runTrial(GeneRecord& record, EvolutionState& state, TrialStage& stage,
                     std::string& mutantDna) {
    TrialResult result;
    mutantDna.assign(record.dna);
    result.kind = stage.mutate(mutantDna, state.generationCounter, state.random);
    result.trialNumber = state.generationCounter;
    result.edit = stage.lastEdit();
    stage.mutantMade(mutantDna);

    // An unchanged mutant can never be accepted, so it is spared the evaluation.
    result.dnaChanged = mutantDna != record.dna;
    result.mutantLifeValue =
        result.dnaChanged ? stage.scoreMutant(mutantDna) : state.referenceLifeValue;
    stage.mutantScored(result.trialNumber, result.mutantLifeValue);

    result.accepted = result.dnaChanged && result.mutantLifeValue >= state.referenceLifeValue;
    if (result.accepted) {
        record.dna.swap(mutantDna);
        record.birthGeneration = state.generationCounter;
        state.referenceLifeValue = result.mutantLifeValue;
        stage.mutantAccepted(record, state.referenceLifeValue);
    }
    return result;
}

}  // namespace codon
