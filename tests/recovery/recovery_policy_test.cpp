// When the front-ends keep a recovery copy: the first acceptance at once, later ones at most
// once an interval, nothing while the reference stands still, and what is left for the end.
#include <gtest/gtest.h>

#include <chrono>

#include "recovery/recovery_policy.h"

namespace codon {
namespace {

using Clock = RecoverySchedule::Clock;
using namespace std::chrono_literals;

TEST(RecoverySchedule, AtOnceAfterAQuietIntervalOtherwiseOnceTheIntervalIsUp) {
    const Clock::time_point t0{};
    RecoverySchedule schedule;
    EXPECT_FALSE(schedule.due(t0)) << "nothing to keep before the reference changes";
    EXPECT_EQ(schedule.dueAt(), Clock::time_point::max());
    schedule.referenceChanged();
    EXPECT_TRUE(schedule.due(t0));
    schedule.kept(t0);
    EXPECT_FALSE(schedule.unkept());
    // Acceptances in the next ten seconds wait for the interval, however many there are.
    schedule.referenceChanged();
    schedule.referenceChanged();
    EXPECT_FALSE(schedule.due(t0 + 9999ms));
    EXPECT_EQ(schedule.dueAt(), t0 + 10s);
    EXPECT_TRUE(schedule.due(t0 + 10s));
    schedule.kept(t0 + 10s);
    // A long quiet spell: the next acceptance is kept at once.
    schedule.referenceChanged();
    EXPECT_TRUE(schedule.due(t0 + 60s));
    // Unkept at the end: the run's end keeps it whatever the interval says.
    schedule.kept(t0 + 60s);
    schedule.referenceChanged();
    EXPECT_FALSE(schedule.due(t0 + 61s));
    EXPECT_TRUE(schedule.unkept());
}

TEST(RecoverySchedule, TheIntervalIsTenSecondsForEveryFrontEnd) {
    EXPECT_EQ(recoveryCopyInterval, 10s);
    RecoverySchedule shorter(250ms);
    shorter.referenceChanged();
    shorter.kept(Clock::time_point{});
    shorter.referenceChanged();
    EXPECT_TRUE(shorter.due(Clock::time_point{} + 250ms));
}

}  // namespace
}  // namespace codon
