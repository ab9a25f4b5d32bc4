// The interactive program's start-up and evolution loop, run headless through its own start-up:
// panels, record log against the shared trial, trial limit, the break key and start-up failures.
#include "evolution/evolution_loop.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "evolution_test_support.h"
#include "genefile/file_failure.h"
#include "paint_free_reference.h"
#include "machine/interrupt.h"
#include "machine/number_print.h"

namespace codon::testing {
namespace {

using LoopTest = SeedGeneTest;

TEST_F(LoopTest, PanelsFollowTheTrialsAndTheAcceptances) {
    // One reference run of 12 trials serves every pass below, since the same gene and generation
    // give the same course and a shorter run must match its beginning.
    const PaintFreeRun reference = paintFreeRun(seedDna, loadedGeneration, 12);
    ASSERT_FALSE(reference.acceptances.empty());
    for (std::int64_t trials = 1; trials <= 12; ++trials) {
        SCOPED_TRACE("after trial " + std::to_string(trials));
        // Each pass starts the program afresh from SEED.DNA and stops after `trials` trials, so
        // the panels are read as that trial left them. The first acceptance is at trial 3, so
        // passes 1 and 2 check the loaded individual and the later ones an accepted one.
        const auto shown = run("", trials);
        EXPECT_EQ(shown->outcome.reason, EndReason::trialLimit);
        EXPECT_EQ(shown->outcome.exitStatus, 0);

        // The right panel: this trial's number (the loaded birth generation plus the trials)
        // and the mutant's life value.
        const std::int32_t trialNumber = loadedGeneration + static_cast<std::int32_t>(trials);
        // The reference lists count from 0 and trials from 1: trial 1 is entry 0 and bears number
        // 101.
        EXPECT_EQ(reference.trialNumbers[trials - 1], trialNumber);
        EXPECT_TRUE(shows(*shown, 11, 70, numberPrintText(trialNumber)));
        EXPECT_TRUE(shows(*shown, 13, 70, numberPrintText(reference.mutantLifeValues[trials - 1])));

        // The left panel: the latest accepted individual, or the loaded one.
        const auto accepted = reference.between(1, trials);
        const std::int32_t birth = accepted.empty() ? loadedGeneration : accepted.back().birthGeneration;
        const float life = accepted.empty() ? reference.loadedLifeValue : accepted.back().lifeValue;
        EXPECT_TRUE(shows(*shown, 11, 18, numberPrintText(birth)));
        EXPECT_TRUE(shows(*shown, 13, 18, numberPrintText(life)));
        EXPECT_EQ(shown->outcome.record.birthGeneration, birth);
        EXPECT_EQ(shown->outcome.record.dna, accepted.empty() ? std::string(seedDna) : accepted.back().dna);
        // The bell rings once for each acceptance, so a trial that is turned down must leave the
        // count alone.
        EXPECT_EQ(shown->frontEnd.bellCount(), static_cast<int>(accepted.size()));
    }
}

TEST_F(LoopTest, FirstTrialOfAGeneBornInGeneration100Is101) {
    const auto shown = run("", 1);
    // Five cells hold the number with its blanks: one in the sign's place, three digits and one
    // after.
    EXPECT_EQ(shown->columns(11, 70, 74), " 101 ");
    EXPECT_EQ(shown->columns(11, 18, 22), " 100 ");
}

TEST_F(LoopTest, RecordLogFromTrialOneMatchesTheSharedTrialLineForLine) {
    constexpr std::int64_t trials = 300;
    const PaintFreeRun reference = paintFreeRun(seedDna, loadedGeneration, trials);
    // Without several acceptances the comparison of the logs would prove little.
    ASSERT_GE(reference.acceptances.size(), 5u);
    // K at the key step of trial 1 starts the log before that trial's mutation, so no acceptance
    // can be missed.
    const auto shown = run("1 K", trials);
    EXPECT_EQ(shown->outcome.exitStatus, 0);
    EXPECT_EQ(logLines(), expectedLog(reference.acceptances, "SEED", "GOD"));
}

TEST_F(LoopTest, TrialLimitOnAnAcceptedTrialFinishesItsAcceptance) {
    const PaintFreeRun reference = paintFreeRun(seedDna, loadedGeneration, 50);
    ASSERT_GE(reference.acceptances.size(), 2u);
    // The limit is set to the trial of the second acceptance, so the run's last trial is an
    // accepted one and the bell must have rung twice.
    const Acceptance& last = reference.acceptances[1];
    const auto shown = run("1 K", last.trial);
    // Recorded, rung in, and shown in the left panel before the end.
    EXPECT_EQ(logLines(), expectedLog(reference.between(1, last.trial), "SEED", "GOD"));
    EXPECT_EQ(shown->frontEnd.bellCount(), 2);
    EXPECT_TRUE(shows(*shown, 11, 18, numberPrintText(last.birthGeneration)));
    EXPECT_EQ(shown->outcome.record.dna, last.dna);
}

TEST_F(LoopTest, NoTrialRunsWithALimitOfZero) {
    const auto shown = run("1 K", 0);
    EXPECT_EQ(shown->outcome.reason, EndReason::trialLimit);
    EXPECT_EQ(shown->frontEnd.currentTrial(), 0);
    // The K scripted for trial 1 is never reached, so no log file may be created.
    EXPECT_FALSE(std::filesystem::exists(folder / "KIROKU.DAT"));
    // The left panel already shows the loaded generation, while the right one has its label but no
    // number. Five blanks and a label 12 cells wide put the number at column 18, where the other
    // tests look for it.
    EXPECT_EQ(shown->row(11), "     ［誕生世代］ 100                                    ［誕生世代］");
}

TEST_F(LoopTest, ScriptOutOfKeysWhileWaitingEndsTheRunWithEveryFileComplete) {
    const PaintFreeRun reference = paintFreeRun(seedDna, loadedGeneration, 40);
    // With no trial limit, only the script can end this run. ESC comes at the key step of trial
    // 40, before its mutation, so the log stops at trial 39.
    const auto shown = run("1 K\n40 ESC", std::nullopt);
    EXPECT_EQ(shown->outcome.reason, EndReason::ended);
    EXPECT_EQ(shown->outcome.exitStatus, 0);
    EXPECT_EQ(logLines(), expectedLog(reference.between(1, 39), "SEED", "GOD"));
}

// Requests the interrupt from the trial callback, which is called before the key step, so that the
// same trial's key step already finds it. The exit status is returned for the child process to end
// with.
int runUntilBreak(const std::filesystem::path& folder, std::int64_t breakTrial) {
    const auto shown = runScripted(folder, "SEED", "1 K", std::nullopt, [breakTrial](std::int64_t trial) {
        if (trial == breakTrial) requestInterrupt();
    });
    return shown->outcome.exitStatus;
}

TEST_F(LoopTest, BreakKeyEndsWithStatus130AndTheLogComplete) {
    const PaintFreeRun reference = paintFreeRun(seedDna, loadedGeneration, 120);
    // The break key's flag stays set for the rest of a process, so the run goes in a child.
    EXPECT_EXIT(std::exit(runUntilBreak(folder.path(), 120)),
                ::testing::ExitedWithCode(interruptExitStatus), "");
    // The key step of trial 120 ends the run before its mutation.
    EXPECT_EQ(logLines(), expectedLog(reference.between(1, 119), "SEED", "GOD"));
}

TEST_F(LoopTest, LowerCaseFileIsFoundForTheUpperCasedName) {
    std::filesystem::rename(folder / "SEED.DNA", folder / "seed.dna");
    const auto shown = run("", 1);
    EXPECT_EQ(shown->outcome.reason, EndReason::trialLimit);
    // The panel keeps the upper-case name although the file's is lower case. The 18 columns are
    // the label's 12 cells, a blank, the four letters and a blank.
    EXPECT_EQ(shown->columns(7, 6, 23), "［遺伝子名］ SEED ");
}

TEST_F(LoopTest, StartupFailureIsShownReportedAndEndsWithStatus1) {
    struct Case {
        const char* what;
        std::string commandText;
        FailureCode code;
    };
    writeBytes(folder / "EMPTY.DNA", "");
    writeBytes(folder / "HUGE.DNA", "AGE=3000000000\r\n");
    const std::vector<Case> cases = {
        {"missing file", "ABSENT", FailureCode::fileNotFound},
        {"missing directory", "NODIR/X", FailureCode::pathNotFound},
        {"empty file", "EMPTY", FailureCode::endOfFile},
        {"AGE out of range", "HUGE", FailureCode::overflow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto shown = runScripted(folder.path(), c.commandText, "", 5);
        const std::string message = shiftJisToUtf8(failureMessage(c.code));
        EXPECT_EQ(shown->outcome.reason, EndReason::startupFailure);
        EXPECT_EQ(shown->outcome.exitStatus, 1);
        // A line end, the message, a line end: the message stands on row 2 of a cleared screen.
        EXPECT_EQ(shown->row(1), "");
        EXPECT_EQ(shown->row(2), message);
        EXPECT_EQ(shown->row(3), "");
        EXPECT_EQ(shown->screen.cursorRow(), 3);
        // Standard error is the command line's, in English with the file; the front-end adds
        // nothing to it.
        EXPECT_EQ(shown->errors.str(), "");
        EXPECT_EQ(shown->outcome.startupFailureReason,
                  std::string(c.commandText) + ".DNA: " + englishFailure(c.code));
    }
}

TEST_F(LoopTest, ScreenAfterTwelveTrialsMatchesItsGolden) {
    const auto shown = run("", 12);
    const std::string dump = textDump(shown->screen);
    const auto golden = goldenPath("after_twelve_trials.txt");
    // When updating, the dump is written first and then read back below, so the comparison passes
    // and the file's changes have to be judged by eye.
    if (updatingGoldens()) {
        writeBytes(golden, dump);
        std::cout << "wrote " << golden << "\n";
    }
    // A golden file that cannot be read gives the placeholder text, so the test fails and shows
    // the dump instead of passing unnoticed.
    EXPECT_EQ(dump, readBytes(golden).value_or("(no golden file)"));
}

}  // namespace
}  // namespace codon::testing
