// The queue of branches and saves between the history's readers and the evolution loop.
#include "lineage/run_requests.h"

#include <utility>

namespace codon {

// Turns calls from other threads into queued requests and resolves them one at a time as the loop
// asks. The request functions only fill a Request and hand it to push; takeRunChange pops them in
// arrival order and tells the kinds apart by which optional is set. The queue is guarded by
// mutex_, and anyWaiting_ spares the loop the lock while nothing waits.
void RunRequests::requestBranch(std::size_t historyIndex) {
    push(Request{historyIndex, std::nullopt, std::nullopt});
}

void RunRequests::requestBranchAnew(std::size_t historyIndex) {
    push(Request{historyIndex, std::nullopt, std::nullopt, true});
}

void RunRequests::requestSaveAs(std::size_t historyIndex, std::string fileName) {
    push(Request{historyIndex, std::move(fileName), std::nullopt});
}

void RunRequests::requestBreeding() {
    // The index 0 is only a filler: takeRunChange returns the breed change before it looks at
    // historyIndex.
    push(Request{0, std::nullopt, BreedChange{BreedChange::Kind::toggle, 0}});
}

void RunRequests::requestPick(std::size_t tile) {
    push(Request{0, std::nullopt, BreedChange{BreedChange::Kind::pick, tile}});
}

void RunRequests::requestAnotherBrood() {
    push(Request{0, std::nullopt, BreedChange{BreedChange::Kind::another, 0}});
}

void RunRequests::requestKeep(std::size_t tile) {
    push(Request{0, std::nullopt, BreedChange{BreedChange::Kind::keep, tile}});
}

void RunRequests::requestUndo(std::size_t picks) {
    push(Request{0, std::nullopt, BreedChange{BreedChange::Kind::undo, picks}});
}

void RunRequests::push(Request request) {
    std::lock_guard lock(mutex_);
    waiting_.push_back(std::move(request));
    // Set under the lock, so that a takeRunChange that has just emptied the queue cannot clear the
    // flag after this request went in.
    anyWaiting_.store(true, std::memory_order_release);
}

bool RunRequests::breedingWaiting() const {
    if (!anyWaiting_.load(std::memory_order_acquire)) return false;
    std::lock_guard lock(mutex_);
    for (const Request& request : waiting_) {
        // Only a toggle counts; a waiting pick, keep or undo leaves the answer false.
        if (request.breed && request.breed->kind == BreedChange::Kind::toggle) return true;
    }
    return false;
}

std::optional<RunChange> RunRequests::takeRunChange() {
    if (!anyWaiting_.load(std::memory_order_acquire)) return std::nullopt;
    for (;;) {
        Request request;
        {
            // The lock covers the pop alone and is released before the calls into history_, which
            // takes a lock of its own.
            std::lock_guard lock(mutex_);
            if (waiting_.empty()) {
                anyWaiting_.store(false, std::memory_order_release);
                return std::nullopt;
            }
            request = std::move(waiting_.front());
            waiting_.pop_front();
            if (waiting_.empty()) anyWaiting_.store(false, std::memory_order_release);
        }
        if (request.breed) return *request.breed;
        // Tested before branchTo and entry, which throw for such an index; the loop then tries the
        // next request.
        if (request.historyIndex >= history_.size()) continue;
        if (!request.fileName) return history_.branchTo(request.historyIndex, request.anew);
        const HistoryEntry chosen = history_.entry(request.historyIndex);
        // The generator's state goes with it, so that the file repeats the run after it.
        return SaveAsChange{saveAsFileName(*request.fileName), history_.dnaAt(request.historyIndex),
                            chosen.birthGeneration, chosen.randomState};
    }
}

std::string saveAsFileName(const std::string& fileName) {
    const auto slash = fileName.find_last_of('/');
    // The search starts after the last slash, so a dot in a folder's name does not count: for
    // "out.d/gene" the slash is at 5, the search starts at 6 and the result is "out.d/gene.DNA".
    const auto lastComponent = slash == std::string::npos ? 0 : slash + 1;
    if (fileName.find('.', lastComponent) != std::string::npos) return fileName;
    return fileName + ".DNA";
}

}  // namespace codon
