// The bell's limit on a run's speed: the trials per second the rings of the last two seconds
// leave room for, and when a pace asks for more.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

#include "frontends/shared/bell_meter.h"

namespace codon {
namespace {

using namespace std::chrono_literals;
using Clock = BellMeter::Clock;

TEST(BellMeter, TheRingsOfTheLastSpanSetTheMostTrialsPerSecond) {
    struct Case {
        const char* what;
        int trialsPerTick, ringsPerTick;  // every 100 ms for three seconds
        std::optional<double> most;
    };
    const std::vector<Case> cases = {
        // 10 rings of 100 ms in each second: the bell alone fills the time at 50 trials/s.
        {"one ring in five trials", 5, 1, 50.0},
        {"one ring in a hundred trials", 100, 1, 1000.0},
        {"no ring at all", 20, 0, std::nullopt},
        {"no trial at all", 0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        BellMeter meter(100ms);
        const Clock::time_point start{};
        for (int tick = 0; tick <= 30; ++tick) {
            meter.sample(start + tick * 100ms, tick * c.trialsPerTick, tick * c.ringsPerTick);
        }
        const std::optional<double> most = meter.mostTrialsPerSecond();
        ASSERT_EQ(most.has_value(), c.most.has_value()) << c.what;
        if (most) {
            EXPECT_NEAR(*most, *c.most, 1e-6) << c.what;
        }
    }
}

TEST(BellMeter, OnlyTheLastTwoSecondsCountAndTooShortALookTellsNothing) {
    BellMeter meter(100ms);
    const Clock::time_point start{};
    // Many rings at first, then none: the early ones are forgotten.
    for (int tick = 0; tick <= 20; ++tick) meter.sample(start + tick * 100ms, tick * 2, tick);
    ASSERT_TRUE(meter.mostTrialsPerSecond().has_value());
    EXPECT_NEAR(*meter.mostTrialsPerSecond(), 20.0, 1e-6);
    for (int tick = 21; tick <= 50; ++tick) meter.sample(start + tick * 100ms, tick * 2, 20);
    EXPECT_FALSE(meter.mostTrialsPerSecond().has_value());

    // A run just started, with one ring in its first tenth of a second, is not judged on it.
    BellMeter young(100ms);
    young.sample(start, 0, 0);
    young.sample(start + 100ms, 1, 1);
    EXPECT_FALSE(young.mostTrialsPerSecond().has_value());
    // Samples closer than a tenth of a second are taken as one, however many come.
    for (int i = 0; i < 1000; ++i) young.sample(start + 100ms + i * 10us, 1, 1);
    EXPECT_FALSE(young.mostTrialsPerSecond().has_value());
}

TEST(BellMeter, APaceAboveTheBellsLimitOrNoLimitIsHeldBack) {
    BellMeter meter(100ms);
    const Clock::time_point start{};
    for (int tick = 0; tick <= 30; ++tick) meter.sample(start + tick * 100ms, tick * 5, tick);
    // The bell allows 50 trials per second.
    EXPECT_FALSE(meter.holdsBack(20));
    EXPECT_FALSE(meter.holdsBack(50));
    EXPECT_TRUE(meter.holdsBack(100));
    EXPECT_TRUE(meter.holdsBack(0));

    BellMeter silent(100ms);
    for (int tick = 0; tick <= 30; ++tick) silent.sample(start + tick * 100ms, tick * 5, 0);
    EXPECT_FALSE(silent.holdsBack(0));
}

}  // namespace
}  // namespace codon
