// The hand-over between the window's thread and the program's thread.
#include "frontends/sdl/window_link.h"

#include <utility>

namespace codon {

void WindowLink::pushKey(TypedKey key) {
    {
        const std::lock_guard lock(mutex_);
        keys_.push_back(std::move(key));
        ++keysArrived_;
        keysWaiting_.store(true, std::memory_order_release);
    }
    programWake_.notify_all();
}

void WindowLink::wakeProgram() {
    // Taking the mutex orders the change before a waiting program's check of its condition, so
    // the notification cannot fall between its check and its sleep.
    { const std::lock_guard lock(mutex_); }
    programWake_.notify_all();
}

void WindowLink::requestBreak() {
    break_.store(true, std::memory_order_release);
    wakeProgram();
}

void WindowLink::noteControlChanged() {
    {
        const std::lock_guard lock(mutex_);
        controlSerial_.fetch_add(1, std::memory_order_acq_rel);
    }
    programWake_.notify_all();
}

void WindowLink::requestSnapshot() {
    snapshotWanted_.store(true, std::memory_order_release);
    wakeProgram();
}

bool WindowLink::takeSnapshot(ScreenFrame& frame) {
    const std::lock_guard lock(mutex_);
    if (!pendingFresh_) return false;
    // A swap, not a copy: the window's thread holds the mutex for no more than a few pointers.
    std::swap(pending_, frame);
    pendingFresh_ = false;
    return true;
}

std::optional<std::string> WindowLink::takeTitle() {
    const std::lock_guard lock(mutex_);
    return std::exchange(title_, std::nullopt);
}

void WindowLink::tellNews() {
    if (!newsPending_.exchange(true) && newsHandler_) newsHandler_();
}

void WindowLink::noteDrawn() {
    if (drawn_.load(std::memory_order_relaxed)) return;
    drawn_.store(true, std::memory_order_release);
    tellNews();
}

void WindowLink::publishLocked(const TextScreen& screen, const GraphicsPlane& plane) {
    // Only what a frame shows is read, in place: the text layer and the page on show, each with
    // its own put-off painting done, as the page's frames are. A mutant drawn behind the page on
    // show stays put off. The copy keeps no plane, so clearing it never reaches the program's.
    pending_.text.copyTextFrom(screen);
    // Same-sized pages: the copy reuses the snapshot's storage.
    pending_.plane.copyVisiblePageFrom(plane);
    pendingFresh_ = true;
    snapshotWanted_.store(false, std::memory_order_release);
    drawn_.store(false, std::memory_order_release);
}

void WindowLink::publish(const TextScreen& screen, const GraphicsPlane& plane) {
    {
        const std::lock_guard lock(mutex_);
        publishLocked(screen, plane);
    }
    tellNews();
}

void WindowLink::takeKeys(std::deque<TypedKey>& keys) {
    if (!keysWaiting_.load(std::memory_order_acquire)) return;
    const std::lock_guard lock(mutex_);
    for (TypedKey& key : keys_) keys.push_back(std::move(key));
    keys_.clear();
    keysWaiting_.store(false, std::memory_order_release);
}

void WindowLink::discardKeys() {
    const std::lock_guard lock(mutex_);
    keys_.clear();
    keysWaiting_.store(false, std::memory_order_release);
}

std::uint64_t WindowLink::keysArrived() const {
    const std::lock_guard lock(mutex_);
    return keysArrived_;
}

void WindowLink::waitUntil(Clock::time_point deadline, const TextScreen& screen, const GraphicsPlane& plane,
                           bool wakeOnKeys, std::optional<std::uint64_t> controlSeen) {
    bool published = false;
    {
        std::unique_lock lock(mutex_);
        const auto woken = [&] {
            return snapshotWanted_.load(std::memory_order_acquire) ||
                   break_.load(std::memory_order_acquire) || (wakeOnKeys && !keys_.empty()) ||
                   (controlSeen && controlSerial_.load(std::memory_order_acquire) != *controlSeen);
        };
        programWake_.wait_until(lock, deadline, woken);
        if (snapshotWanted_.load(std::memory_order_acquire)) {
            publishLocked(screen, plane);
            published = true;
        }
    }
    if (published) tellNews();
}

void WindowLink::setTitle(std::string titleUtf8) {
    {
        const std::lock_guard lock(mutex_);
        title_ = std::move(titleUtf8);
    }
    tellNews();
}

void WindowLink::finish() {
    finished_.store(true, std::memory_order_release);
    tellNews();
}

}  // namespace codon
