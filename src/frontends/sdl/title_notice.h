// A notice the window's title shows for a few seconds (a save, a better copy kept, the bell),
// handed from any thread to the window's.
#pragma once

#include <chrono>
#include <mutex>
#include <string>

namespace codon {

class WindowNotice {
public:
    using Clock = std::chrono::steady_clock;

    // Any thread: shows text from now for the length given, in place of an earlier notice.
    void show(std::string text, Clock::duration length);
    // The window's thread: the notice to show now, or the empty text once its time is up.
    std::string current(Clock::time_point now) const;

private:
    mutable std::mutex mutex_;
    std::string text_;
    Clock::time_point until_{};
};

}  // namespace codon
