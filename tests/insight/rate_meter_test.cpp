// The panel's trials per second follow the recent pace, not the run's average.
#include <gtest/gtest.h>

#include "insight/rate_meter.h"

namespace codon {
namespace {

using std::chrono::milliseconds;

TEST(RateMeter, FollowsTheLastSpanOfSamples) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::uint64_t>> samples;  // milliseconds, count
        double expected;
    };
    const std::vector<Case> cases = {
        {"no samples", {}, 0.0},
        {"one sample", {{0, 100}}, 0.0},
        {"two at the same moment", {{5, 1}, {5, 9}}, 0.0},
        {"steady 1000 per second", {{0, 0}, {500, 500}, {1000, 1000}}, 1000.0},
        // 10 per second for 10 s, then 1000 per second for the last 2 s: only the span counts.
        {"a change of pace",
         {{0, 0}, {2000, 20}, {4000, 40}, {6000, 60}, {8000, 80}, {10000, 100}, {11000, 1100}, {12000, 2100}},
         1000.0},
        {"a count that went back (a new run)", {{0, 50}, {1000, 10}}, 0.0},
    };
    for (const Case& c : cases) {
        RateMeter meter(std::chrono::seconds(2));
        const RateMeter::Clock::time_point start{};
        for (const auto& [ms, count] : c.samples) meter.sample(start + milliseconds(ms), count);
        EXPECT_DOUBLE_EQ(meter.perSecond(), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace codon
