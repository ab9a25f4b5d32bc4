// The page's pace control: the rate it lets trials through at, pausing and single steps, and
// no burst of trials after a pause or a slow trial.
#include <gtest/gtest.h>

#include "frontends/web/pace_gate.h"

namespace codon {
namespace {

// Starts trials as soon as the gate lets them, from time 0 to `until`, stepping the clock by
// `tick` ms; returns how many started.
int trialsStartedBy(PaceGate& gate, double from, double until, double tick = 0.25) {
    int started = 0;
    for (double now = from; now < until; now += tick) {
        if (gate.waitMs(now) == 0) {
            gate.trialStarted(now);
            ++started;
        }
    }
    return started;
}

TEST(PaceGate, RatesLetThatManyTrialsThroughASecond) {
    struct Case {
        int rate;
        int expected;
    };
    for (const Case c : {Case{1, 1}, Case{2, 2}, Case{5, 5}, Case{50, 50}, Case{1000, 1000}}) {
        PaceGate gate;
        gate.setRate(c.rate);
        EXPECT_EQ(trialsStartedBy(gate, 0, 1000, 0.125), c.expected) << c.rate << " trials/s";
    }
}

TEST(PaceGate, UnlimitedNeverWaits) {
    PaceGate gate;
    gate.setRate(0);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(gate.waitMs(5.0), 0);
        gate.trialStarted(5.0);
    }
}

TEST(PaceGate, PausedWaitsForAStepWhichLetsExactlyOneTrialThrough) {
    PaceGate gate;
    gate.setRate(0);
    gate.setPaused(true);
    EXPECT_LT(gate.waitMs(0), 0);
    gate.requestStep();
    EXPECT_EQ(gate.waitMs(1), 0);
    gate.trialStarted(1);
    EXPECT_LT(gate.waitMs(2), 0);
    gate.setPaused(false);
    EXPECT_EQ(gate.waitMs(3), 0);
}

TEST(PaceGate, NoBurstAfterAPause) {
    PaceGate gate;
    gate.setRate(10);
    EXPECT_EQ(trialsStartedBy(gate, 0, 1000), 10);
    gate.setPaused(true);
    EXPECT_EQ(trialsStartedBy(gate, 1000, 6000), 0);
    gate.setPaused(false);
    // Five seconds paused are not made up for: the next second holds ten trials again.
    EXPECT_EQ(trialsStartedBy(gate, 6000, 7000), 10);
}

TEST(PaceGate, ASlowTrialDoesNotBringABurst) {
    PaceGate gate;
    gate.setRate(100);
    gate.trialStarted(0);
    // That trial took 300 ms; the next may start at once, the one after only 10 ms later.
    EXPECT_EQ(gate.waitMs(300), 0);
    gate.trialStarted(300);
    EXPECT_DOUBLE_EQ(gate.waitMs(300), 10);
}

}  // namespace
}  // namespace codon
