// The front-ends' pace: the steps of F7 and F8, their labels, pausing and stepping, the beat of
// a paced run, and the title that tells of them and of a save.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "frontends/shared/pace_control.h"
#include "frontends/shared/notices.h"
#include "frontends/shared/window_title.h"

namespace codon {
namespace {

using namespace std::chrono_literals;
using Clock = PaceControl::Clock;

TEST(PaceSteps, SlowerAndFasterGoThroughTheStepsAndStopAtTheEnds) {
    struct StepCase {
        int from, slower, faster;
    };
    const std::vector<StepCase> cases = {
        {unlimitedPace, 1000, unlimitedPace},
        {1000, 500, unlimitedPace},
        {500, 200, 1000},
        {20, 10, 50},
        {2, 1, 5},
        {1, 1, 2},
        // Paces set with --pace between the steps go to the nearest step either way.
        {3, 2, 5},
        {999, 500, 1000},
        {5000, 1000, unlimitedPace},
    };
    for (const StepCase& c : cases) {
        EXPECT_EQ(slowerPace(c.from), c.slower) << c.from;
        EXPECT_EQ(fasterPace(c.from), c.faster) << c.from;
    }
    // From the slowest, eleven presses of F8 pass every step once and end with no limit.
    std::vector<int> seen;
    for (int pace = 1; seen.size() < 12; pace = fasterPace(pace)) seen.push_back(pace);
    EXPECT_EQ(seen,
              (std::vector<int>{1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, unlimitedPace, unlimitedPace}));
}

TEST(PaceSteps, Labels) {
    EXPECT_EQ(paceLabel(1), "pace 1 trial/s");
    EXPECT_EQ(paceLabel(20), "pace 20 trials/s");
    EXPECT_EQ(paceLabel(unlimitedPace), "pace unlimited");
}

TEST(PaceControl, PauseHoldsEveryTrialAndEachStepLetsExactlyOneThrough) {
    const Clock::time_point t0{};
    PaceControl control;
    EXPECT_TRUE(control.runsFreely());
    EXPECT_TRUE(control.turn(t0).go);

    control.apply(PaceCommand::togglePause, t0);
    EXPECT_TRUE(control.paused());
    EXPECT_FALSE(control.runsFreely());
    const PaceControl::Turn held = control.turn(t0 + 1h);
    EXPECT_FALSE(held.go);
    EXPECT_EQ(held.notBefore, Clock::time_point::max());

    // Two steps: two trials, then held again.
    control.apply(PaceCommand::step, t0);
    control.apply(PaceCommand::step, t0);
    for (int trial = 0; trial < 2; ++trial) {
        ASSERT_TRUE(control.turn(t0).go) << trial;
        control.trialStarted(t0);
    }
    EXPECT_FALSE(control.turn(t0).go);

    // Steps not yet used are dropped by resuming and pausing again.
    control.apply(PaceCommand::step, t0);
    control.apply(PaceCommand::togglePause, t0);
    EXPECT_TRUE(control.turn(t0).go);
    control.apply(PaceCommand::togglePause, t0);
    EXPECT_FALSE(control.turn(t0).go);

    // A step while running pauses, so that the next one steps.
    PaceControl running;
    running.apply(PaceCommand::step, t0);
    EXPECT_TRUE(running.paused());
    EXPECT_FALSE(running.turn(t0).go);
    running.apply(PaceCommand::step, t0);
    EXPECT_TRUE(running.turn(t0).go);
}

TEST(PaceControl, PacedTrialsKeepASteadyBeatWithoutRushingAfterAHoldUp) {
    const Clock::time_point t0 = Clock::time_point{} + 100s;
    PaceControl control(10);  // one trial every 100 ms
    EXPECT_FALSE(control.runsFreely());
    ASSERT_TRUE(control.turn(t0).go);
    control.trialStarted(t0);

    struct BeatCase {
        const char* what;
        Clock::duration startedAt;  // after t0
        Clock::duration nextDue;  // after t0
    };
    // Each start is checked against the due time the previous one set.
    const std::vector<BeatCase> cases = {
        {"on the beat", 100ms, 200ms},
        {"a little late: the beat holds", 203ms, 300ms},
        {"late but within a beat", 390ms, 400ms},
        {"held up longer than a beat (the bell, the menu): a new beat", 750ms, 850ms},
        {"then on the new beat", 850ms, 950ms},
    };
    Clock::duration due = 100ms;
    for (const BeatCase& c : cases) {
        const PaceControl::Turn early = control.turn(t0 + due - 1ms);
        EXPECT_FALSE(early.go) << c.what;
        EXPECT_EQ(early.notBefore, t0 + due) << c.what;
        ASSERT_TRUE(control.turn(t0 + c.startedAt).go) << c.what;
        control.trialStarted(t0 + c.startedAt);
        due = c.nextDue;
    }
    EXPECT_FALSE(control.turn(t0 + 949ms).go);
    EXPECT_TRUE(control.turn(t0 + 950ms).go);

    // At a fast pace, wake-ups late by several beats are made up for, up to 50 ms.
    PaceControl fast(1000);
    ASSERT_TRUE(fast.turn(t0).go);
    fast.trialStarted(t0);  // due at 1 ms
    fast.trialStarted(t0 + 31ms);
    EXPECT_TRUE(fast.turn(t0 + 31ms).go) << "the beat is behind: the next trial goes at once";
    EXPECT_EQ(fast.turn(t0 + 1ms).notBefore, t0 + 2ms);
    fast.trialStarted(t0 + 60ms);  // 58 ms behind: a new beat
    EXPECT_FALSE(fast.turn(t0 + 60ms).go);
    EXPECT_EQ(fast.turn(t0 + 60ms).notBefore, t0 + 61ms);
}

TEST(PaceControl, ANewPaceCountsFromTheLastStartAndShowsForAFewSeconds) {
    const Clock::time_point t0 = Clock::time_point{} + 100s;
    PaceControl control(1);
    ASSERT_TRUE(control.turn(t0).go);
    control.trialStarted(t0);
    EXPECT_FALSE(control.turn(t0 + 500ms).go);
    EXPECT_FALSE(control.labelShown(t0));

    control.apply(PaceCommand::faster, t0 + 100ms);  // 2 trials/s: due half a second after t0
    EXPECT_EQ(control.trialsPerSecond(), 2);
    EXPECT_FALSE(control.turn(t0 + 499ms).go);
    EXPECT_TRUE(control.turn(t0 + 500ms).go);
    EXPECT_TRUE(control.labelShown(t0 + 100ms));
    EXPECT_TRUE(control.labelShown(t0 + 100ms + PaceControl::labelShownFor - 1ms));
    EXPECT_FALSE(control.labelShown(t0 + 100ms + PaceControl::labelShownFor));

    // Faster up to no limit: every turn goes at once.
    for (int press = 0; press < 10; ++press) control.apply(PaceCommand::faster, t0);
    EXPECT_EQ(control.trialsPerSecond(), unlimitedPace);
    EXPECT_TRUE(control.runsFreely());
    EXPECT_TRUE(control.turn(t0).go);
    // Every command tells the title to look again.
    const std::uint64_t revision = control.revision();
    control.apply(PaceCommand::slower, t0);
    EXPECT_GT(control.revision(), revision);
    EXPECT_EQ(control.trialsPerSecond(), 1000);
}

TEST(WindowTitle, NameThenPaceThenPause) {
    struct TitleCase {
        std::string name, note;
        bool paused;
        std::string title;
    };
    const std::string dash = " \xE2\x80\x94 ";
    const std::vector<TitleCase> cases = {
        {"NUKL", "", false, "Codon Garden" + dash + "NUKL"},
        {"NUKL", "", true, "Codon Garden" + dash + "NUKL" + dash + "paused"},
        {"KID", "pace 20 trials/s", false, "Codon Garden" + dash + "KID" + dash + "pace 20 trials/s"},
        {"KID", "pace 1 trial/s", true,
         "Codon Garden" + dash + "KID" + dash + "pace 1 trial/s" + dash + "paused"},
        {"\xE9\x81\xBA\xE4\xBC\x9D", "", false,
         "Codon Garden" + dash + "\xE9\x81\xBA\xE4\xBC\x9D"},  // 遺伝
        {"", "", false, "Codon Garden"},
        {"", "", true, "Codon Garden" + dash + "paused"},
    };
    for (const TitleCase& c : cases) EXPECT_EQ(windowTitle(c.name, c.note, c.paused), c.title) << c.title;
}

TEST(TitleNotice, ShowsTheNewestNoticeForThreeSeconds) {
    const Clock::time_point t0{};
    TitleNotice notice;
    EXPECT_EQ(notice.current(t0), "");
    EXPECT_EQ(notice.endsAt(), Clock::time_point::max());
    notice.show(savedNotice("KID.DNA"), t0);
    EXPECT_EQ(notice.current(t0 + 2999ms), "saved KID.DNA");
    EXPECT_EQ(notice.endsAt(), t0 + 3s);
    EXPECT_EQ(notice.current(t0 + 3s), "");
    notice.show(savedNotice("\xE8\x8A\xBD.DNA"), t0 + 1s);  // 芽
    notice.show(savedNotice("B.DNA"), t0 + 2s);
    EXPECT_EQ(notice.current(t0 + 4500ms), "saved B.DNA");
    EXPECT_EQ(windowTitle("B", notice.current(t0 + 4s), false),
              "Codon Garden \xE2\x80\x94 B \xE2\x80\x94 saved B.DNA");
}

}  // namespace
}  // namespace codon
