// One trial of the evolution: copy, mutate, score, accept.
#include "evolution/trial.h"

#include <limits>
#include <string>

#include "genefile/file_failure.h"

namespace codon {

// Only the largest value is refused: a gene born at 2147483646 passes, and its first trial takes
// 2147483647.
void requireRoomForATrial(const GeneRecord& record) {
    if (record.birthGeneration < std::numeric_limits<std::int32_t>::max()) return;
    throw FileFailure(FailureCode::overflow,
                      "the birth generation AGE=" + std::to_string(record.birthGeneration) +
                          " is the generation counter's largest value, so no trial after it can "
                          "be numbered; give the gene a smaller AGE");
}

// The first trial's number comes from the stage's mutate, which advances this counter from the
// birth generation.
EvolutionState startEvolution(const GeneRecord& record, float referenceLifeValue) {
    EvolutionState state;
    state.generationCounter = record.birthGeneration;
    state.referenceLifeValue = referenceLifeValue;
    return state;
}

namespace {

// The trial with the mutant made in the record's own text, undone when it is rejected; what it
// decides is runTrial's.
TrialResult runTrialInPlace(GeneRecord& record, EvolutionState& state, TrialStage& stage,
                            std::string& removedBytes, bool acceptAnyway) {
    TrialResult result;
    result.kind = stage.mutateInPlace(record.dna, state.generationCounter, state.random, removedBytes);
    // Read after the mutation, which advances the counter through its reference.
    result.trialNumber = state.generationCounter;
    result.edit = stage.lastEdit();
    // A stage that edits in place must override lastEdit: the default returns an empty optional,
    // which may not be dereferenced here.
    const DnaEdit& edit = *result.edit;
    stage.mutantMade(record.dna);

    // The old text no longer exists whole, so the change is judged from the edit and the bytes it
    // took out.
    result.dnaChanged = editChangedText(record.dna, edit, removedBytes);
    result.mutantLifeValue = result.dnaChanged ? stage.scoreMutant(record.dna) : state.referenceLifeValue;
    stage.mutantScored(result.trialNumber, result.mutantLifeValue);

    // An unchanged mutant carries the reference's own life value and would pass the >= test, so
    // dnaChanged must be asked too. A changed mutant that ties, say 5.0 against 5.0, is accepted.
    result.accepted = acceptAnyway ||
                      (result.dnaChanged && result.mutantLifeValue >= state.referenceLifeValue);
    if (result.accepted) {
        record.birthGeneration = state.generationCounter;
        state.referenceLifeValue = result.mutantLifeValue;
        stage.mutantAccepted(record, state.referenceLifeValue);
    } else {
        // Only the text goes back; the counter and the random generator stay advanced, so the next
        // trial gets a new number.
        undoDnaEdit(record.dna, edit, removedBytes);
    }
    return result;
}

}  // namespace

TrialResult runTrial(GeneRecord& record, EvolutionState& state, TrialStage& stage, std::string& mutantDna,
                     bool acceptAnyway) {
    if (stage.editsInPlace()) return runTrialInPlace(record, state, stage, mutantDna, acceptAnyway);
    TrialResult result;
    // Mutating a copy leaves the reference untouched, so a rejection needs no undoing.
    mutantDna.assign(record.dna);
    result.kind = stage.mutate(mutantDna, state.generationCounter, state.random);
    result.trialNumber = state.generationCounter;
    result.edit = stage.lastEdit();
    stage.mutantMade(mutantDna);

    // An unchanged mutant can never be accepted, so it is spared the evaluation.
    result.dnaChanged = mutantDna != record.dna;
    result.mutantLifeValue = result.dnaChanged ? stage.scoreMutant(mutantDna) : state.referenceLifeValue;
    stage.mutantScored(result.trialNumber, result.mutantLifeValue);

    result.accepted = acceptAnyway ||
                      (result.dnaChanged && result.mutantLifeValue >= state.referenceLifeValue);
    if (result.accepted) {
        // The swap copies no text and leaves the former reference in mutantDna, which the next
        // trial's assign overwrites.
        record.dna.swap(mutantDna);
        record.birthGeneration = state.generationCounter;
        state.referenceLifeValue = result.mutantLifeValue;
        // Called last, so the stage sees the record with its new text and birth generation.
        stage.mutantAccepted(record, state.referenceLifeValue);
    }
    return result;
}

}  // namespace codon
