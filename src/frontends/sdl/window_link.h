// What the window's thread and the program's thread share: keys on their way in, the break
// request, news of the window's own commands (pause, pace), snapshots of the screen on their
// way out, and the gene's name for the window's title.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "machine/graphics_plane.h"
#include "frontends/shared/held_keys.h"
#include "machine/text_screen.h"

namespace codon {

// A copy of everything a frame is composed from, taken where the program has finished drawing:
// the text layer and the visible page. The page behind it is not kept up to date (a frame never
// shows it), so nothing here may read it.
struct ScreenFrame {
    TextScreen text;
    GraphicsPlane plane;
};

// The program's thread owns the screen models and never waits for the window's thread except
// for the brief copy of a snapshot; the window's thread never touches the models themselves.
// Methods are marked with the thread that calls them.
class WindowLink {
public:
    using Clock = std::chrono::steady_clock;

    // Called, on the program's thread, whenever the window's thread has something new to look
    // at (a drawing begun, a snapshot, a title, the end of the program); it must only wake that
    // thread. It is called at most once until the window's thread calls clearNews.
    void setNewsHandler(std::function<void()> handler) { newsHandler_ = std::move(handler); }

    // --- the window's thread ---

    void pushKey(TypedKey key);
    void requestBreak();
    // The window's own commands have changed what the program waits for; wakes a program
    // waiting with the serial it saw before.
    void noteControlChanged();
    void requestSnapshot();
    void clearNews() { newsPending_.store(false); }
    // Moves the latest snapshot into frame when one has come since the last call.
    bool takeSnapshot(ScreenFrame& frame);
    // True when the program has drawn since its last snapshot.
    bool programHasDrawn() const { return drawn_.load(std::memory_order_acquire); }
    bool snapshotRequested() const { return snapshotWanted_.load(std::memory_order_acquire); }
    std::optional<std::string> takeTitle();
    bool programFinished() const { return finished_.load(std::memory_order_acquire); }

    // --- either thread ---

    bool breakRequested() const { return break_.load(std::memory_order_acquire); }
    std::uint64_t controlSerial() const { return controlSerial_.load(std::memory_order_acquire); }

    // --- the program's thread ---

    // The program has drawn (or may have) since its last call into its host.
    void noteDrawn();
    // Copies the screen when the window's thread has asked for it.
    void serveSnapshot(const TextScreen& screen, const GraphicsPlane& plane) {
        if (snapshotWanted_.load(std::memory_order_acquire)) publish(screen, plane);
    }
    // Copies the screen when it has changed since the last copy, before the program blocks: the
    // picture then stays as it is until something wakes the program.
    void publishIfDrawn(const TextScreen& screen, const GraphicsPlane& plane) {
        if (drawn_.load(std::memory_order_relaxed)) publish(screen, plane);
    }
    void publish(const TextScreen& screen, const GraphicsPlane& plane);
    // Appends the keys that have come from the window, in order.
    void takeKeys(std::deque<TypedKey>& keys);
    void discardKeys();
    // Every key the window has ever passed on, so that a wait can tell a new one.
    std::uint64_t keysArrived() const;
    // Sleeps until the deadline, the break key, (with wakeOnKeys) a key that has not yet been
    // taken, or (given controlSeen) a control serial other than that one; a snapshot asked for
    // meanwhile is served. It may return early with nothing new, so callers check their own
    // conditions and call again.
    void waitUntil(Clock::time_point deadline, const TextScreen& screen, const GraphicsPlane& plane,
                   bool wakeOnKeys, std::optional<std::uint64_t> controlSeen = std::nullopt);
    // The gene's name, which the window's thread puts in the title.
    void setTitle(std::string titleUtf8);
    void finish();

private:
    void publishLocked(const TextScreen& screen, const GraphicsPlane& plane);
    void tellNews();
    // Wakes a waiting program after a change made under the mutex.
    void wakeProgram();

    std::function<void()> newsHandler_;
    mutable std::mutex mutex_;
    std::condition_variable programWake_;

    // Guarded by mutex_.
    std::deque<TypedKey> keys_;
    std::uint64_t keysArrived_ = 0;
    ScreenFrame pending_;
    bool pendingFresh_ = false;
    std::optional<std::string> title_;

    // Read without the mutex: the program checks the first two once per trial.
    std::atomic<bool> keysWaiting_{false};
    std::atomic<bool> snapshotWanted_{false};
    std::atomic<bool> break_{false};
    // Changed under the mutex, so that a waiting program cannot miss it.
    std::atomic<std::uint64_t> controlSerial_{0};
    // Written by the program's thread only.
    std::atomic<bool> drawn_{false};
    std::atomic<bool> newsPending_{false};
    std::atomic<bool> finished_{false};
};

}  // namespace codon
