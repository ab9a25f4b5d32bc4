// Branches and saves of individuals from the history, asked for from any thread (a window's
// panel, a key script) and handed to the evolution loop, which makes them between trials.
#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "lineage/lineage_history.h"
#include "evolution/run_changes.h"

namespace codon {

class RunRequests : public RunChangeSource {
public:
    explicit RunRequests(LineageHistory& history) : history_(history) {}

    // Makes history entry historyIndex the reference, with its generator state and counter, at
    // the start of the next trial.
    void requestBranch(std::size_t historyIndex);
    // Makes history entry historyIndex the reference with the generator as it is then, so that
    // the trials after it open a new future, at the start of the next trial.
    void requestBranchAnew(std::size_t historyIndex);
    // Writes history entry historyIndex as a gene file: AGE its birth generation, MOM the
    // gene's name. fileName is a path in the host's encoding, relative to the run's folder
    // unless absolute; ".DNA" is added when its last component has no ".".
    void requestSaveAs(std::size_t historyIndex, std::string fileName);
    // Breeding by eye: start or end it, pick tile `tile` (0 the first) of the brood on show,
    // or pass the brood over for the next.
    void requestBreeding();
    void requestPick(std::size_t tile);
    void requestAnotherBrood();
    // Write tile `tile` of the brood on show as a gene file; take back the last `picks` picks.
    void requestKeep(std::size_t tile);
    void requestUndo(std::size_t picks);

    // Requests are resolved here, on the program's thread, so an index always names what the
    // history holds when the change is made. An index past the history's end is dropped.
    std::optional<RunChange> takeRunChange() override;
    // Whether a request to start or end breeding waits, so that a paused run can go to the step
    // between trials where breeding starts.
    bool breedingWaiting() const;

private:
    struct Request {
        std::size_t historyIndex = 0;
        std::optional<std::string> fileName;  // none for a branch
        std::optional<BreedChange> breed;  // a breeding request, which names no individual
        bool anew = false;  // a branch into a new future
    };

    void push(Request request);

    LineageHistory& history_;
    mutable std::mutex mutex_;
    std::deque<Request> waiting_;
    // Read once per trial without the lock.
    std::atomic<bool> anyWaiting_{false};
};

// The file a save-as writes: the name as given when its last component holds a ".", otherwise
// the name followed by ".DNA".
std::string saveAsFileName(const std::string& fileName);

}  // namespace codon
