// Passing a key script's requests on at their trials, and its choices while a brood waits.
#include "lineage/scripted_requests.h"

#include <string>

#include "machine/program_end.h"

namespace codon {

// Releases a script's requests from the front of requests_, either as trials start and keys are
// handled or one at a time while a brood waits for a choice. Both ways end in release, which
// checks a request against the history's size or the tile count kept by broodChanged, then queues
// it in runRequests_ or has the line noted as skipped. A skipped line never stops the script.
void ScriptedRequests::skip(const ScriptedRequest& request, const std::string& what) {
    skipped_.push_back("key script, trial " + std::to_string(request.trial) + ": " + what +
                       "; the line is skipped");
    if (report_) report_(skipped_.back());
}

// Only the front request is tested, so one that is not yet due holds back those behind it. A
// request for trial 100 with keysBefore 2 stays at trial 120 while only one key has been taken.
void ScriptedRequests::trialStarting(std::int64_t trial) {
    while (!requests_.empty() && requests_.front().trial <= trial &&
           requests_.front().keysBefore <= *keysTaken_) {
        // Moved out before the pop, which destroys the element that front refers to.
        const ScriptedRequest request = std::move(requests_.front());
        requests_.pop_front();
        release(request);
        // Stops here because the brood is not on show yet: a pick released in the same pass would
        // find broodTiles_ empty and be skipped.
        if (request.kind == ScriptedRequest::Kind::breed) return;
    }
}

// A request may be waiting for a key rather than its trial, so the same test runs again.
void ScriptedRequests::keyHandled(std::int64_t trial) { trialStarting(trial); }

// Keeps the tile count and not the pointer; an empty broodTiles_ means that no brood is on show.
void ScriptedRequests::broodChanged(const Brood* brood) {
    if (brood) {
        broodTiles_ = brood->tiles.size();
    } else {
        broodTiles_.reset();
    }
}

// Takes the front request whatever its trial or keysBefore, and returns after that one even if it
// was skipped.
void ScriptedRequests::awaitChoice() {
    if (!requests_.empty()) {
        const ScriptedRequest request = std::move(requests_.front());
        requests_.pop_front();
        release(request);
        return;
    }
    // With the script used up, the choice passes to afterScript_; without one, the program ends
    // with 0.
    if (afterScript_ == nullptr) throw ProgramEnd{0};
    afterScript_->awaitChoice();
}

void ScriptedRequests::release(const ScriptedRequest& request) {
    switch (request.kind) {
    case ScriptedRequest::Kind::branch:
    case ScriptedRequest::Kind::branchAnew:
    case ScriptedRequest::Kind::saveAs: {
        const std::size_t size = history_.size();
        // This check lets the script's line be reported; takeRunChange tests the index again and
        // drops it silently.
        if (request.historyIndex >= size) {
            skip(request, "the history holds individuals 0 to " + std::to_string(size - 1) + ", not " +
                              std::to_string(request.historyIndex));
            return;
        }
        if (request.kind == ScriptedRequest::Kind::branch) {
            runRequests_.requestBranch(request.historyIndex);
        } else if (request.kind == ScriptedRequest::Kind::branchAnew) {
            runRequests_.requestBranchAnew(request.historyIndex);
        } else {
            runRequests_.requestSaveAs(request.historyIndex, request.fileName);
        }
        return;
    }
    case ScriptedRequest::Kind::breed:
        runRequests_.requestBreeding();
        return;
    case ScriptedRequest::Kind::pick:
        if (!broodTiles_) return skip(request, "PICK with no brood on show (BREED starts breeding)");
        if (request.tile < 1 || request.tile > *broodTiles_) {
            return skip(request, "PICK " + std::to_string(request.tile) +
                                     ", but the brood on show has tiles 1 to " +
                                     std::to_string(*broodTiles_));
        }
        // Scripts number tiles from 1 and the queue from 0, so PICK 3 asks for tile 2. The range
        // check above keeps 0 from wrapping round.
        runRequests_.requestPick(request.tile - 1);
        return;
    case ScriptedRequest::Kind::keep:
        if (!broodTiles_) return skip(request, "KEEP with no brood on show (BREED starts breeding)");
        if (request.tile < 1 || request.tile > *broodTiles_) {
            return skip(request, "KEEP " + std::to_string(request.tile) +
                                     ", but the brood on show has tiles 1 to " +
                                     std::to_string(*broodTiles_));
        }
        runRequests_.requestKeep(request.tile - 1);
        return;
    case ScriptedRequest::Kind::undo:
        if (!broodTiles_) return skip(request, "UNDO with no brood on show (BREED starts breeding)");
        // Here tile holds how many picks to take back, so it is neither shifted nor checked
        // against the brood's tiles.
        runRequests_.requestUndo(request.tile);
        return;
    case ScriptedRequest::Kind::again:
        if (!broodTiles_) return skip(request, "AGAIN with no brood on show (BREED starts breeding)");
        runRequests_.requestAnotherBrood();
        return;
    }
}

}  // namespace codon
