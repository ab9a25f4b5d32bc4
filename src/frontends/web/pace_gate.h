// The page's pace control: at most so many trials a second, and none while paused unless a
// single step is asked for.
#pragma once

#include <algorithm>

namespace codon {

class PaceGate {
public:
    // 0 lets trials run as fast as they can.
    void setRate(int trialsPerSecond) { rate_ = std::max(0, trialsPerSecond); }
    int rate() const { return rate_; }
    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }
    // Lets one trial through while paused.
    void requestStep() { stepPending_ = true; }

    // How long the next trial must still wait, in milliseconds, at time now; a negative value
    // when it must wait for the pause to end or for a step.
    double waitMs(double nowMs) const {
        if (paused_ && !stepPending_) return -1;
        if (paused_ || rate_ == 0 || !started_) return 0;
        return std::max(0.0, next_ - nowMs);
    }

    // A trial starts now. A trial started late sets the beat from itself, so that time spent
    // paused or on a slow trial is not caught up with a burst afterwards.
    void trialStarted(double nowMs) {
        stepPending_ = false;
        const double interval = rate_ > 0 ? 1000.0 / rate_ : 0;
        next_ = (!started_ || nowMs - next_ >= interval) ? nowMs + interval : next_ + interval;
        started_ = true;
    }

private:
    int rate_ = 0;
    bool paused_ = false;
    bool stepPending_ = false;
    bool started_ = false;
    double next_ = 0;
};

}  // namespace codon
