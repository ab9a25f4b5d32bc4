// The pace as the page drives it, telling the state of its own controls (Pause, Step, the
// speed list) rather than sending commands: the rate it lets trials through at, pausing and
// single steps, and no burst of trials after a pause.
#include <gtest/gtest.h>

#include <chrono>

#include "frontends/shared/pace_control.h"

namespace codon {
namespace {

using Clock = PaceControl::Clock;
using std::chrono::microseconds;

Clock::time_point at(double ms) {
    return Clock::time_point{} + microseconds(static_cast<long long>(ms * 1000));
}

// Starts trials as soon as the pace lets them, from `from` to `until` ms, stepping the clock by
// `tick` ms; returns how many started.
int trialsStartedBy(PaceControl& pace, double from, double until, double tick = 0.25) {
    int started = 0;
    for (double now = from; now < until; now += tick) {
        if (pace.turn(at(now)).go) {
            pace.trialStarted(at(now));
            ++started;
        }
    }
    return started;
}

TEST(PagePace, TheSpeedListsRatesLetThatManyTrialsThroughASecond) {
    for (const int rate : {1, 2, 5, 50, 1000}) {
        PaceControl pace;
        pace.setTrialsPerSecond(rate, at(0));
        EXPECT_EQ(trialsStartedBy(pace, 0, 1000, 0.125), rate) << rate << " trials/s";
    }
}

TEST(PagePace, PausedWaitsForAStepWhichLetsExactlyOneTrialThroughAndTellingTheSameStateDoesNothing) {
    PaceControl pace;
    pace.setPaused(true, at(0));
    // The page tells its state at every look; telling it again must not resume the run.
    pace.setPaused(true, at(0));
    EXPECT_FALSE(pace.turn(at(0)).go);
    pace.apply(PaceCommand::step, at(1));
    EXPECT_TRUE(pace.turn(at(1)).go);
    pace.trialStarted(at(1));
    pace.setPaused(true, at(2));
    EXPECT_FALSE(pace.turn(at(2)).go);
    pace.setPaused(false, at(3));
    EXPECT_TRUE(pace.turn(at(3)).go);
    EXPECT_TRUE(pace.runsFreely());
}

TEST(PagePace, NoBurstAfterAPauseAndTheSameRateToldAgainKeepsTheBeat) {
    PaceControl pace;
    pace.setTrialsPerSecond(10, at(0));
    EXPECT_EQ(trialsStartedBy(pace, 0, 1000), 10);
    pace.setTrialsPerSecond(10, at(1000));
    pace.setPaused(true, at(1000));
    EXPECT_EQ(trialsStartedBy(pace, 1000, 6000), 0);
    pace.setPaused(false, at(6000));
    // Five seconds paused are not made up for: the next second holds ten trials again.
    EXPECT_EQ(trialsStartedBy(pace, 6000, 7000), 10);
}

TEST(PagePace, ANewRateCountsFromTheLastStart) {
    PaceControl pace;
    pace.setTrialsPerSecond(1, at(0));
    pace.trialStarted(at(0));
    EXPECT_FALSE(pace.turn(at(100)).go);
    // At 100 trials/s the next start is due 10 ms after the last, not a second after it.
    pace.setTrialsPerSecond(100, at(100));
    EXPECT_TRUE(pace.turn(at(100)).go);
    pace.setTrialsPerSecond(0, at(100));
    EXPECT_TRUE(pace.runsFreely());
}

}  // namespace
}  // namespace codon
