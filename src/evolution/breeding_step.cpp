// Breeding by eye between two trials: broods made, shown, picked from and passed over.
#include "evolution/breeding_step.h"

#include <algorithm>
#include <variant>

#include "evolution/brood.h"
#include "evolution/evolution_loop.h"
#include "evolution/run_change_step.h"
#include "evolution/screen_frame.h"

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

}  // namespace

void breedByEye(EvolutionSession& session, EvolutionState& state, RunChangeSource& source,
                ChoiceWait* choices, BreedingLoop& loop) {
    Host& host = session.host;
    // A mutant whose painting was put off is painted now, before the picks run trials of their
    // own in the scratch texts; the screens are what painting it at once would have given.
    session.painting.catchUp();
    const std::int64_t enteredAt = loop.trial;
    std::int64_t first = loop.trial;
    for (;;) {
        std::int64_t size = loop.broodSize;
        // The trials the limit leaves, which is at least the one the loop stands at.
        if (loop.trialLimit) size = std::min(size, *loop.trialLimit - first + 1);
        const Brood brood =
            makeBrood(session.record.dna, session.record.birthGeneration, state, first, static_cast<int>(size));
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
                    pick(session, state, loop, brood, breed.tile);
                    broodDone = trialsUsed = true;
                    break;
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
