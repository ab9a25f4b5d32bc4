// Breeding by eye between two trials: broods made, shown, picked from and passed over.
#include "evolution/breeding_step.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "evolution/brood.h"
#include "evolution/evolution_loop.h"
#include "evolution/run_change_step.h"
#include "evolution/screen_frame.h"
#include "expression/expression.h"
#include "genefile/dna_file.h"
#include "genefile/file_failure.h"

namespace codon {

namespace {

// The brood's first `count` trials happened and were not accepted: what follows the run (the
// panel's tallies, a collector in the tests) hears of them as of any trial.
void reportTried(Host& host, const Brood& brood, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
        const BroodTile& tile = brood.tiles[k];
        TrialResult result;
        result.kind = tile.kind;
        result.trialNumber = tile.trialNumber;
        result.mutantLifeValue = tile.lifeValue;
        result.dnaChanged = tile.dnaChanged;
        host.progress.trialFinished(brood.firstTrial + static_cast<std::int64_t>(k), result, tile.dna);
    }
}

// The loop's state just before tile k's trial.
void goBackBefore(EvolutionState& state, const Brood& brood, std::size_t k) {
    state.generationCounter = k == 0 ? brood.counterBefore : brood.tiles[k - 1].trialNumber;
    state.random.setState(k == 0 ? brood.randomStateBefore : brood.tiles[k - 1].randomStateAfter);
}

// Tile k becomes the reference. Its trial is run again as the loop would have run it (the same
// reference, counter and generator make the same mutant), with the label, the mutant page and
// the right panel, and is accepted whatever its life value: page 0 redrawn, the record line, the
// bell, then the left panel.
void pick(EvolutionSession& session, EvolutionState& state, BreedingLoop& loop, const Brood& brood,
          std::size_t k) {
    Host& host = session.host;
    reportTried(host, brood, k);
    goBackBefore(state, brood, k);
    loop.trial = brood.firstTrial + static_cast<std::int64_t>(k);
    std::string& mutantDna = loop.scratch[loop.trial % 2];
    const TrialResult result = runTrial(session.record, state, loop.stage, mutantDna, true);
    // A pick of a mutant that left the text as it was was never scored, so a scorer that keeps
    // the reference's reading must start again from the record.
    if (!result.dnaChanged) session.referenceReplaced = true;
    host.progress.trialFinished(loop.trial, result, session.record.dna);
    host.progress.referenceChanged(session.record, state.referenceLifeValue, state.random.state(),
                                   ReferenceChange::picked);
    showStatus(host.screen, referenceSide, session.record.birthGeneration, state.referenceLifeValue);
}

// Every tile's trial happened and none was accepted.
void passOver(Host& host, EvolutionState& state, BreedingLoop& loop, const Brood& brood) {
    reportTried(host, brood, brood.tiles.size());
    goBackBefore(state, brood, brood.tiles.size());
    loop.trial = brood.firstTrial + static_cast<std::int64_t>(brood.tiles.size()) - 1;
}

// What a pick replaced, so that an undo puts it all back: the reference and the loop's state
// before the brood it was picked from, and the tile picked.
struct MadePick {
    GeneRecord record;
    float referenceLifeValue = 0.0f;
    std::int32_t counterBefore = 0;
    std::uint32_t randomStateBefore = 0;
    std::int64_t firstTrial = 1;
    BroodTile tile;
};

// Goes back to the state before a pick: its reference on page 0 and in the left panel, and the
// counter, generator and trial its brood was made at, so that the same brood comes again. What
// follows the run hears of it as of a branch to that reference.
void takeBack(EvolutionSession& session, EvolutionState& state, BreedingLoop& loop, const MadePick& made) {
    session.painting.catchUp();
    session.record = made.record;
    // The scorer's reading is of the pick; it starts again from the record.
    session.referenceReplaced = true;
    state.referenceLifeValue = made.referenceLifeValue;
    state.generationCounter = made.counterBefore;
    state.random.setState(made.randomStateBefore);
    loop.trial = made.firstTrial - 1;
    Host& host = session.host;
    expressGene(0, 1, session.record.dna, host.screen, host.plane);
    restoreFailureMessage(session);
    session.panelText.showStatus(referenceSide, session.record.birthGeneration, state.referenceLifeValue);
    host.progress.referenceChanged(session.record, state.referenceLifeValue, state.random.state(),
                                   ReferenceChange::branched);
}

// "KEPT2047.DNA" for the mutant of generation 2047, or "KEPT2047-2.DNA" and on when that is
// taken: a keep never replaces a file.
std::filesystem::path freshKeepName(const std::filesystem::path& folder, std::int32_t generation) {
    const std::string stem = "KEPT" + std::to_string(generation);
    std::error_code error;
    std::filesystem::path path = folder / (stem + ".DNA");
    for (int n = 2; std::filesystem::exists(path, error) || error; ++n) {
        error.clear();
        path = folder / (stem + "-" + std::to_string(n) + ".DNA");
    }
    return path;
}

void keepTile(EvolutionSession& session, const BroodTile& tile) {
    const std::filesystem::path path = freshKeepName(session.folder, tile.trialNumber);
    try {
        writeGeneFile(path, tile.trialNumber, session.record.geneName, tile.dna, tile.randomStateAfter);
        session.host.progress.geneSaved(path, std::nullopt);
    } catch (const FileFailure& failure) {
        showRunFailure(session, path, failure);
    }
}

}  // namespace

void breedByEye(EvolutionSession& session, EvolutionState& state, RunChangeSource& source,
                ChoiceWait* choices, BreedingLoop& loop) {
    Host& host = session.host;
    // A mutant whose painting was put off is painted now, before the picks run trials of their
    // own in the scratch texts; the screens are what painting it at once would have given.
    session.painting.catchUp();
    const std::int64_t enteredAt = loop.trial;
    std::int64_t first = loop.trial;
    // The picks made since breeding started, which an undo takes back.
    std::vector<MadePick> picks;
    for (;;) {
        std::int64_t size = loop.broodSize;
        // The trials the limit leaves, which is at least the one the loop stands at.
        if (loop.trialLimit) size = std::min(size, *loop.trialLimit - first + 1);
        Brood brood = makeBrood(session.record.dna, session.record.birthGeneration, state, first,
                                static_cast<int>(size));
        for (const MadePick& made : picks) brood.picks.push_back(made.tile);
        host.progress.broodChanged(&brood);
        bool trialsUsed = false;
        for (bool broodDone = false; !broodDone;) {
            std::optional<RunChange> change = source.takeRunChange();
            if (!change) {
                if (choices == nullptr) throw ProgramEnd{0};
                choices->awaitChoice();
                continue;
            }
            if (const auto* branchChange = std::get_if<BranchChange>(&*change)) {
                branchTo(session, state, *branchChange);
                broodDone = true;
            } else if (const auto* saveAs = std::get_if<SaveAsChange>(&*change)) {
                saveIndividual(session, *saveAs);
            } else {
                const BreedChange& breed = std::get<BreedChange>(*change);
                switch (breed.kind) {
                case BreedChange::Kind::toggle:
                    // The brood on show is dropped: its trials are the loop's to run.
                    host.progress.broodChanged(nullptr);
                    loop.trial = first;
                    if (first != enteredAt) host.progress.trialStarting(first);
                    return;
                case BreedChange::Kind::pick:
                    if (breed.tile >= brood.tiles.size()) break;
                    picks.push_back(MadePick{session.record, brood.referenceLifeValue, brood.counterBefore,
                                             brood.randomStateBefore, brood.firstTrial,
                                             brood.tiles[breed.tile]});
                    pick(session, state, loop, brood, breed.tile);
                    broodDone = trialsUsed = true;
                    break;
                case BreedChange::Kind::keep:
                    if (breed.tile < brood.tiles.size()) keepTile(session, brood.tiles[breed.tile]);
                    break;
                case BreedChange::Kind::undo: {
                    if (picks.empty() || breed.tile == 0) break;
                    const std::size_t back = std::min(breed.tile, picks.size());
                    const MadePick made = picks[picks.size() - back];
                    picks.resize(picks.size() - back);
                    takeBack(session, state, loop, made);
                    // The brood of the pick taken back comes again, from its first trial.
                    first = made.firstTrial;
                    broodDone = true;
                    break;
                }
                case BreedChange::Kind::another:
                    passOver(host, state, loop, brood);
                    broodDone = trialsUsed = true;
                    break;
                }
            }
        }
        if (trialsUsed) {
            first = loop.trial + 1;
            if (loop.trialLimit && loop.trial >= *loop.trialLimit) {
                host.progress.broodChanged(nullptr);
                throw TrialLimitReached{{0}};
            }
        }
    }
}

}  // namespace codon
