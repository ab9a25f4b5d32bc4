// A front-end's pace, the window's and the page's alike: pausing between trials, single steps,
// and a top speed in trials per second.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace codon {

// 0 stands for no limit at all, the fastest pace.
constexpr int unlimitedPace = 0;

// The steps F7 and F8 go through: 1, 2, 5, ... 1000 trials per second, then no limit. A pace
// between two steps (from --pace) goes to the nearest step in the direction asked.
int slowerPace(int trialsPerSecond);
int fasterPace(int trialsPerSecond);

// "pace 20 trials/s", "pace 1 trial/s", "pace unlimited".
std::string paceLabel(int trialsPerSecond);

enum class PaceCommand { togglePause, step, slower, faster };

// When the program may start its next trial. Not thread-safe: the front-end guards it. Times
// come from the caller, so that the rules can be followed without a clock.
class PaceControl {
public:
    using Clock = std::chrono::steady_clock;
    // How long the title shows the pace after a change.
    static constexpr Clock::duration labelShownFor = std::chrono::seconds(3);

    explicit PaceControl(int trialsPerSecond = unlimitedPace)
        : pace_(trialsPerSecond < 0 ? 0 : trialsPerSecond) {}

    // Pausing drops any steps granted; a step asked for while running pauses instead, so that
    // the next press of it runs one trial.
    void apply(PaceCommand command, Clock::time_point now);
    // For a front-end whose controls hold their own state (the page's Pause button and speed
    // list): the state told, reached as the commands reach it, and nothing done when it holds.
    void setPaused(bool paused, Clock::time_point now);
    void setTrialsPerSecond(int trialsPerSecond, Clock::time_point now);

    struct Turn {
        bool go = false;
        // While go is false: the earliest moment worth looking again (max while paused).
        Clock::time_point notBefore = Clock::time_point::max();
    };
    Turn turn(Clock::time_point now) const;
    // The trial turn allowed has started: a step is used up, the next paced start is set.
    void trialStarted(Clock::time_point now);

    bool paused() const { return paused_; }
    int trialsPerSecond() const { return pace_; }
    bool runsFreely() const { return !paused_ && pace_ == unlimitedPace; }
    bool labelShown(Clock::time_point now) const { return now < labelUntil_; }
    // Bumped by every command, so that the title can tell that it is stale.
    std::uint64_t revision() const { return revision_; }

private:
    Clock::duration interval() const;

    bool paused_ = false;
    int stepsGranted_ = 0;
    int pace_;
    bool started_ = false;
    Clock::time_point lastStart_{};
    Clock::time_point nextDue_{};
    Clock::time_point labelUntil_{};
    std::uint64_t revision_ = 0;
};

}  // namespace codon
