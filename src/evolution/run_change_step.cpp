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
    // The counter goes back with the generator: the seed of each mutation depends on both.
    state.generationCounter = change.birthGeneration;
    state.random.setState(change.randomState);
    Host& host = session.host;
    expressGene(0, 1, record.dna, host.screen, host.plane);
    restoreFailureMessage(session);
    session.panelText.showStatus(referenceSide, record.birthGeneration, state.referenceLifeValue);
    host.progress.referenceChanged(record, state.referenceLifeValue, state.random.state(),
                                   ReferenceChange::branched);
}

void saveIndividual(EvolutionSession& session, const SaveAsChange& change) {
    const std::filesystem::path path = session.folder / change.path;
    try {
        const std::optional<std::filesystem::path> kept = writeGeneFileKeepingReplaced(
            path, change.birthGeneration, session.record.geneName, change.dna, session.replacedFolder,
            change.randomState);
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
