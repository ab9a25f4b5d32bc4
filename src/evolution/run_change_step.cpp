// Branching to an earlier individual and saving one, between two trials.
#include "evolution/run_change_step.h"

#include <variant>

#include "evolution/screen_frame.h"
#include "expression/expression.h"
#include "genefile/dna_file.h"
#include "genefile/file_failure.h"
#include "genefile/replaced_files.h"

namespace codon {

void branchTo(EvolutionSession& session, EvolutionState& state, const BranchChange& change) {
    // What was put off is painted from the record's DNA as it was, before the branch replaces it.
    session.painting.catchUp();
    GeneRecord& record = session.record;
    record.dna = change.dna;
    session.referenceReplaced = true;
    record.birthGeneration = change.birthGeneration;
    state.referenceLifeValue = change.lifeValue;
    // The counter goes back with the branch either way, so that the generations after it count
    // on from the individual's, as a replay's do (the record log and its plot show the branch by
    // that step back).
    const std::int32_t formerCounter = state.generationCounter;
    state.generationCounter = change.birthGeneration;
    if (!change.anew) {
        state.random.setState(change.randomState);
    } else if (sameAfterReseed(state.random.state(), change.randomState)) {
        // A generator whose kept byte matches the individual's would replay its trials after
        // all (straight after a replay to it, say): one draw moves that byte, and every draw
        // does, since the generator's full period leaves no byte value in place.
        state.random.nextRandom();
    }
    Host& host = session.host;
    expressGene(0, 1, record.dna, host.screen, host.plane);
    restoreFailureMessage(session);
    // A generation only grows without branches, so the panels print each over the one before;
    // one shorter than what stands there would leave its digits.
    blankGenerationIfNarrower(host.screen, referenceSide, record.birthGeneration);
    session.panelText.showStatus(referenceSide, record.birthGeneration, state.referenceLifeValue);
    // The mutant panel keeps the last trial's number until the next trial prints its own.
    if (formerCounter != state.generationCounter) {
        const auto nextTrial = static_cast<std::int32_t>(
            static_cast<std::uint32_t>(state.generationCounter) + 1u);
        blankGenerationIfNarrower(host.screen, mutantSide, nextTrial);
    }
    host.progress.referenceChanged(record, state.referenceLifeValue, state.random.state(),
                                   change.anew ? ReferenceChange::branchedAnew : ReferenceChange::branched);
}

void saveIndividual(EvolutionSession& session, const SaveAsChange& change) {
    const std::filesystem::path path = session.folder / change.path;
    try {
        const std::optional<std::filesystem::path> kept =
            writeGeneFileKeepingReplaced(path, change.birthGeneration, session.record.geneName, change.dna,
                                         session.replacedFolder, change.randomState);
        session.host.progress.geneSaved(path, kept);
    } catch (const FileFailure& failure) {
        showRunFailure(session, path, failure);
    }
}

void makeRunChanges(EvolutionSession& session, EvolutionState& state, RunChangeSource& source,
                    ChoiceWait* choices, BreedingLoop* breeding) {
    while (std::optional<RunChange> change = source.takeRunChange()) {
        if (const auto* branchChange = std::get_if<BranchChange>(&*change)) {
            branchTo(session, state, *branchChange);
        } else if (const auto* saveAs = std::get_if<SaveAsChange>(&*change)) {
            saveIndividual(session, *saveAs);
        } else if (std::get<BreedChange>(*change).kind == BreedChange::Kind::toggle && breeding) {
            breedByEye(session, state, source, choices, *breeding);
        }
    }
}

}  // namespace codon
