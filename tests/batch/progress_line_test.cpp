// Tests of the progress line's text.
#include "batch/progress_line.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace codon {
namespace {

// Fills a ProgressSnapshot by hand and compares the finished text, so no run or clock is involved.
// Fields left unset drop their part of the line: without a limit there is no bar or time left,
// without a speed no rate. The clock text and the clipping are tested apart, on plain values.
TEST(ProgressLine, ShowsBarTimeLeftAndRateWithALimit) {
    ProgressSnapshot s;
    s.trialsDone = 25000;
    s.trialLimit = 100000;
    s.acceptances = 812;
    s.birthGeneration = 24990;
    s.lifeValue = 3410.0f;
    s.length = 613;
    s.trialsPerSecond = 5000.0;  // 75000 to go: 15 seconds
    // A quarter of the trials fills 5 of the bar's 20 cells.
    EXPECT_EQ(progressLine(s),
              "25000/100000 [#####...............]  25%  0:00:15 left  accepted 812  gen 24990  "
              "life 3410  length 613  5000/s");
}

TEST(ProgressLine, ShowsOnlyTheCountsWithoutALimitOrTime) {
    ProgressSnapshot s;
    s.trialsDone = 0;
    s.acceptances = 0;
    s.birthGeneration = -7;
    s.lifeValue = 0.0f;
    s.length = 3;
    EXPECT_EQ(progressLine(s), "0 trials  accepted 0  gen -7  life 0  length 3");
    s.trialsDone = 900;
    s.trialsPerSecond = 1799.6;
    EXPECT_EQ(progressLine(s), "900 trials  accepted 0  gen -7  life 0  length 3  1800/s");
}

TEST(ProgressLine, BarIsFullAtTheLimit) {
    ProgressSnapshot s;
    s.trialsDone = 40;
    s.trialLimit = 40;
    s.trialsPerSecond = 20.0;
    const std::string line = progressLine(s);
    EXPECT_NE(line.find("[####################] 100%  0:00:00 left"), std::string::npos) << line;
    // A limit of 0 is still a limit: 0 of 0 counts as complete.
    s.trialLimit = 0;
    s.trialsDone = 0;
    EXPECT_NE(progressLine(s).find("[####################] 100%"), std::string::npos);
}

TEST(ProgressLine, ClockTextCarriesMinutesAndHours) {
    // Seconds are rounded before they are split, so 59.6 carries into 0:01:00. Hours grow past two
    // digits, and a negative time shows as zero.
    const std::vector<std::pair<double, std::string>> cases = {
        {0.0, "0:00:00"},    {0.4, "0:00:00"},    {59.6, "0:01:00"},       {61.0, "0:01:01"},
        {3599.0, "0:59:59"}, {3723.0, "1:02:03"}, {360000.0, "100:00:00"}, {-5.0, "0:00:00"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(clockText(seconds), text) << seconds;
}

TEST(ProgressLine, ClippedToLeaveTheTerminalsLastColumnFree) {
    const std::string line = "0123456789";
    // columns, the line drawn: the last column stays free so that the line never wraps.
    const std::pair<int, std::string> cases[] = {
        {0, line}, {1, line}, {2, "0"}, {5, "0123"}, {10, "012345678"}, {11, line}, {80, line},
    };
    // Widths 0 and 1 leave the line whole; 10 columns keep 9 characters, and 11 fit all ten.
    for (const auto& [columns, drawn] : cases) {
        EXPECT_EQ(clippedToColumns(line, columns), drawn) << columns << " columns";
    }
}

}  // namespace
}  // namespace codon
