// Pace steps, their labels, and the rules of pausing, stepping and pacing the trials.
#include "frontends/shared/pace_control.h"

#include <algorithm>
#include <array>

namespace codon {

namespace {
constexpr std::array<int, 10> limitedSteps = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
}  // namespace

int slowerPace(int trialsPerSecond) {
    if (trialsPerSecond == unlimitedPace) return limitedSteps.back();
    int slower = limitedSteps.front();
    for (int step : limitedSteps) {
        if (step < trialsPerSecond) slower = step;
    }
    return slower;
}

int fasterPace(int trialsPerSecond) {
    if (trialsPerSecond == unlimitedPace) return unlimitedPace;
    for (int step : limitedSteps) {
        if (step > trialsPerSecond) return step;
    }
    return unlimitedPace;
}

std::string paceLabel(int trialsPerSecond) {
    if (trialsPerSecond == unlimitedPace) return "pace unlimited";
    return "pace " + std::to_string(trialsPerSecond) + (trialsPerSecond == 1 ? " trial/s" : " trials/s");
}

PaceControl::Clock::duration PaceControl::interval() const {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / pace_;
}

void PaceControl::apply(PaceCommand command, Clock::time_point now) {
    ++revision_;
    switch (command) {
    case PaceCommand::togglePause:
        paused_ = !paused_;
        stepsGranted_ = 0;
        return;
    case PaceCommand::step:
        if (paused_) {
            ++stepsGranted_;
        } else {
            paused_ = true;
        }
        return;
    case PaceCommand::slower:
    case PaceCommand::faster:
        pace_ = command == PaceCommand::slower ? slowerPace(pace_) : fasterPace(pace_);
        labelUntil_ = now + labelShownFor;
        // The new pace counts from the trial last started.
        if (pace_ != unlimitedPace) nextDue_ = lastStart_ + interval();
        return;
    }
}

void PaceControl::setPaused(bool paused, Clock::time_point now) {
    if (paused != paused_) apply(PaceCommand::togglePause, now);
}

void PaceControl::setTrialsPerSecond(int trialsPerSecond, Clock::time_point now) {
    trialsPerSecond = std::max(trialsPerSecond, unlimitedPace);
    if (trialsPerSecond == pace_) return;
    ++revision_;
    pace_ = trialsPerSecond;
    labelUntil_ = now + labelShownFor;
    if (pace_ != unlimitedPace) nextDue_ = lastStart_ + interval();
}

PaceControl::Turn PaceControl::turn(Clock::time_point now) const {
    if (paused_) return Turn{stepsGranted_ > 0, Clock::time_point::max()};
    if (pace_ == unlimitedPace || !started_ || now >= nextDue_) return Turn{true, now};
    return Turn{false, nextDue_};
}

void PaceControl::trialStarted(Clock::time_point now) {
    if (paused_ && stepsGranted_ > 0) --stepsGranted_;
    lastStart_ = now;
    if (pace_ == unlimitedPace) return;
    const Clock::duration step = interval();
    // Starts keep to a steady beat, so that the lateness of wake-ups (a few milliseconds on a
    // busy machine, more than a whole beat at fast paces) does not add up; a run held up for
    // longer (the bell, the menu, a pause) starts a new beat rather than rushing to catch up.
    const Clock::duration catchUpLimit = std::max<Clock::duration>(step, std::chrono::milliseconds(50));
    if (!started_ || now - nextDue_ >= catchUpLimit) {
        nextDue_ = now + step;
    } else {
        nextDue_ += step;
    }
    started_ = true;
}

}  // namespace codon
