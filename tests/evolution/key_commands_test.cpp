// The key step and the menu, driven by key scripts through the program's own start-up: space,
// K and k, the Save / Quit menu, keys without a command, Quit while recording, and record-log
// failures that must not end the evolution.
#include "evolution/key_commands.h"

#include <gtest/gtest.h>

#include <optional>

#include "evolution/save_dialog.h"
#include "evolution/screen_frame.h"
#include "evolution_test_support.h"
#include "genefile/failing_log_writes.h"
#include "genefile/file_failure.h"
#include "genefile/record_log.h"
#include "paint_free_reference.h"
#include "machine/number_print.h"

namespace codon::testing {
namespace {

using KeyTest = SeedGeneTest;

// The menu area: rows 23-25, columns 27-54.
bool menuAreaBlank(const ScriptedRun& run) {
    // Both bounds are inclusive, so this covers 3 rows of 28 columns, and one cell that is not
    // blank settles the answer.
    for (int row = 23; row <= 25; ++row) {
        for (int column = 27; column <= 54; ++column) {
            if (!run.screen.cell(row, column).isBlank()) return false;
        }
    }
    return true;
}

// The colours of the menu box's pixels on a page: outline, inside, and whether any is left.
struct BoxPixels {
    // -1 marks a pixel that was not read; boxPixels fills both members by position, so their order
    // matters.
    int outline = -1;
    int inside = -1;
};
// Two samples stand for the whole box. (220, 359) is the top left corner of the outline, and (320,
// 375) is the centre of the box that runs from x 220 to 420 and y 359 to 391.
BoxPixels boxPixels(const GraphicsPlane& plane, int page) {
    return {plane.pixel(page, 220, 359), plane.pixel(page, 320, 375)};
}
// Scans the full box rectangle, edges included, which is 201 by 33 pixels, and accepts colour 0
// only. Besides a box that was taken away, it also serves to prove that a page never had one.
bool boxErased(const GraphicsPlane& plane, int page) {
    for (int y = 359; y <= 391; ++y) {
        for (int x = 220; x <= 420; ++x) {
            if (plane.pixel(page, x, y) != 0) return false;
        }
    }
    return true;
}

TEST_F(KeyTest, SpaceHidesTheMutantsAndListsTheReferenceThenShowsThemAgain) {
    const PaintFreeRun reference = paintFreeRun(seedDna, loadedGeneration, 2);
    ASSERT_TRUE(reference.between(1, 2).empty()) << "an acceptance would redraw over the listing";

    // Each script line gives the trial at which a key arrives, then the key. The second argument
    // ends the run after that many trials, so this looks at the screen straight after trial 1.
    const auto hidden = run("1 SPACE", 1);
    EXPECT_EQ(hidden->plane.visiblePage(), 0);
    EXPECT_EQ(hidden->row(16), seedDna);
    for (int row = 17; row <= 25; ++row) EXPECT_EQ(hidden->row(row), "") << row;

    // The second SPACE arrives at trial 2, before that trial's mutant is drawn. mutantDnas counts
    // from 0, so index 1 is the mutant of trial 2.
    const auto shownAgain = run("1 SPACE\n2 SPACE", 2);
    EXPECT_EQ(shownAgain->plane.visiblePage(), 1);
    // The mutant of trial 2 is drawn on show, its codons echoed where the listing was.
    EXPECT_EQ(shownAgain->row(16), reference.mutantDnas[1]);
}

TEST_F(KeyTest, MutantsStayHiddenAfterAnAcceptanceHasShownPage1) {
    // A trial that is not accepted, after one that was: the acceptance redraws with page 1 on
    // show, and the next trial puts the reference's page 0 back.
    const PaintFreeRun reference = paintFreeRun(seedDna, loadedGeneration, 20);
    // Looks for the first trial from 2 on that was not accepted and directly follows one that was;
    // 0 means none was found. If trial 5 is accepted and trial 6 is not, last becomes 6. The runs
    // below then stop after trial 6, with page 0 back, and after trial 5, with page 1 still on
    // show.
    std::int64_t last = 0;
    for (std::int64_t trial = 2; trial <= 20 && last == 0; ++trial) {
        if (reference.between(trial - 1, trial - 1).size() == 1 && reference.between(trial, trial).empty())
            last = trial;
    }
    ASSERT_NE(last, 0);
    const auto hidden = run("1 SPACE", last);
    EXPECT_EQ(hidden->plane.visiblePage(), 0);
    const auto accepted = run("1 SPACE", last - 1);
    EXPECT_EQ(accepted->plane.visiblePage(), 1);
}

TEST_F(KeyTest, KStartsAndStopsTheLogAndASecondStartReplacesIt) {
    const PaintFreeRun reference = paintFreeRun(seedDna, loadedGeneration, 6);
    ASSERT_FALSE(reference.between(1, 3).empty()) << "the first log must have held a line";
    ASSERT_TRUE(reference.between(6, 6).empty()) << "the second log must stay without lines";

    // The k at trial 4 closes a log that holds the acceptances of trials 1 to 3, and the K at
    // trial 6 opens it anew. Trial 6 accepts nothing, so the file must hold the headers alone; a
    // line left from the first log would show that the second start had appended.
    const auto shown = run("1 K\n4 k\n6 K", 6);
    EXPECT_EQ(logLines(), expectedLog({}, "SEED", "GOD"));
    EXPECT_EQ(shown->columns(1, 72, 77), "記録中");
}

TEST_F(KeyTest, RecordingIndicatorFollowsTheFlag) {
    struct Case {
        const char* script;
        bool recording;
    };
    // K and k are the same toggle: an odd number of presses leaves recording on and an even number
    // leaves it off, whichever letter is used.
    for (const Case& c : {Case{"1 K", true}, Case{"1 k\n2 K", false}, Case{"1 K\n2 k\n3 k", true}}) {
        SCOPED_TRACE(c.script);
        const auto shown = run(c.script, 3);
        // The three double-width characters take columns 72 to 77, and two spaces fill up to 79.
        // Both expected strings are therefore eight columns wide, and switching off must overwrite
        // the whole indicator.
        EXPECT_EQ(shown->columns(1, 72, 79), c.recording ? "記録中  " : "        ");
        // The attribute is checked in both states and one column further, to 80, so that erasing
        // the text does not break the reversed bar.
        for (int column = 72; column <= 80; ++column) {
            EXPECT_EQ(shown->screen.cell(1, column).attribute, attribute::reverseWhite) << column;
        }
    }
}

// How a key sequence leaves the menu. With saveDialog the run stops inside the dialog for want of
// keys, with quit the program ends by itself, and with cancelled the evolution carries on to its
// trial limit.
enum class MenuEnd { saveDialog, quit, cancelled };

TEST_F(KeyTest, MenuKeySequencesEndInSaveQuitOrCancel) {
    struct Case {
        const char* keys;
        MenuEnd end;
    };
    // The selection starts on Save, and other keys leave it where it is. LEFT and RIGHT stop at
    // the ends: with LEFT LEFT RIGHT RIGHT a selection that wrapped round would make four moves
    // and come back to Save, while the expected end is Quit.
    const std::vector<Case> cases = {
        {"ESC ENTER", MenuEnd::saveDialog},
        {"ESC RIGHT ENTER", MenuEnd::quit},
        {"ESC RIGHT LEFT ENTER", MenuEnd::saveDialog},
        {"ESC ESC", MenuEnd::cancelled},
        {"ESC RIGHT ESC", MenuEnd::cancelled},
        {"ESC A ENTER", MenuEnd::saveDialog},
        {"ESC RIGHT A UP ENTER", MenuEnd::quit},
        {"ESC LEFT LEFT RIGHT RIGHT ENTER", MenuEnd::quit},
        {"ESC A UP DOWN ESC", MenuEnd::cancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        std::string script;
        std::istringstream words(c.keys);
        // Puts every key at trial 2, so "ESC ENTER" becomes "2 ESC", "2 ENTER" on two lines. The
        // limit of 3 leaves one more trial to run after a cancelled menu, which is how trialLimit
        // can tell it from a menu still open.
        for (std::string key; words >> key;) script += "2 " + key + "\n";
        const auto shown = run(script, 3);
        switch (c.end) {
        case MenuEnd::saveDialog:
            // The dialog waits for a name when the script runs out.
            EXPECT_EQ(shown->outcome.reason, EndReason::ended);
            // rowBytes holds Shift_JIS with one byte per column and counts from 0, so offset 26 is
            // column 27 and 28 bytes reach column 54, the exact width of the menu area.
            EXPECT_EQ(shown->screen.rowBytes(24).substr(26, 28), savePrompt());
            EXPECT_EQ(shown->screen.cursorRow(), 24);
            EXPECT_EQ(shown->screen.cursorColumn(), 45);
            break;
        case MenuEnd::quit:
            EXPECT_EQ(shown->outcome.reason, EndReason::quit);
            EXPECT_EQ(shown->outcome.exitStatus, 0);
            EXPECT_EQ(shown->row(1), shiftJisToUtf8(quitBanner()) + "END");
            break;
        case MenuEnd::cancelled:
            EXPECT_EQ(shown->outcome.reason, EndReason::trialLimit);
            EXPECT_TRUE(menuAreaBlank(*shown));
            EXPECT_TRUE(boxErased(shown->plane, 1));
            break;
        }
    }
}

TEST_F(KeyTest, OpenMenuShowsTheSelectionOverThePageOnShow) {
    struct Case {
        const char* script;
        int page;
        // 15 is the colour of the highlighted word and 7 that of the other one.
        int saveColour, quitColour;
    };
    const std::vector<Case> cases = {
        {"2 ESC", 1, 15, 7},
        {"2 ESC\n2 RIGHT", 1, 7, 15},
        {"2 ESC\n2 RIGHT\n2 LEFT", 1, 15, 7},
        {"2 ESC\n2 RIGHT\n2 A", 1, 7, 15},
        {"1 SPACE\n2 ESC", 0, 15, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const auto shown = run(c.script, 3);
        // The script runs out at trial 2 with the menu still waiting for a key, so the run ends
        // there and not at the limit of 3; that keeps the open menu on the screen to be examined.
        EXPECT_EQ(shown->outcome.reason, EndReason::ended);
        EXPECT_EQ(shown->plane.visiblePage(), c.page);
        EXPECT_EQ(shown->plane.activePage(), c.page);
        EXPECT_EQ(shown->screen.rowBytes(24).substr(26, 28),
                  "       " + sjis("保存") + "      " + sjis("終了") + "       ");
        // The columns follow from the text above: 7 spaces after column 26 put the first word at
        // 34 to 37, and 6 more spaces put the second at 44 to 47. With the last 7 spaces this
        // makes 7 + 4 + 6 + 4 + 7 = 28 columns.
        for (int column = 34; column <= 37; ++column)
            EXPECT_EQ(shown->screen.cell(24, column).attribute, c.saveColour);
        for (int column = 44; column <= 47; ++column)
            EXPECT_EQ(shown->screen.cell(24, column).attribute, c.quitColour);
        EXPECT_EQ(shown->columns(23, 27, 54), std::string(28, ' '));
        EXPECT_EQ(shown->columns(25, 27, 54), std::string(28, ' '));
        const BoxPixels box = boxPixels(shown->plane, c.page);
        EXPECT_EQ(box.outline, 7);
        EXPECT_EQ(box.inside, 1);
        // The bottom right corner still belongs to the outline, and the pixel column just right of
        // it must be untouched, which fixes the size of the box.
        EXPECT_EQ(shown->plane.pixel(c.page, 420, 391), 7);
        EXPECT_EQ(shown->plane.pixel(c.page, 421, 375), 0);
        // The pages are numbered 0 and 1, so 1 - page is the hidden one.
        EXPECT_TRUE(boxErased(shown->plane, 1 - c.page)) << "the box belongs to the page on show only";
    }
}

class ListingTest : public ::testing::TestWithParam<const char*> {
protected:
    // Long enough for the listing to reach rows 23-25, and its first two trials are not accepted.
    static std::string longDna() {
        // 309 times three letters puts 927 letters ahead of the seed's own DNA.
        std::string dna;
        for (int i = 0; i < 309; ++i) dna += "AAA";
        return dna + std::string(seedDna);
    }
    void SetUp() override { writeGene(folder / "LONG.DNA", loadedGeneration, longDna()); }
    ScratchFolder folder;
};

TEST_P(ListingTest, KeysWithoutACommandOnlyEraseTheMenuArea) {
    const PaintFreeRun reference = paintFreeRun(longDna(), loadedGeneration, 2);
    ASSERT_TRUE(reference.between(1, 2).empty()) << "an acceptance would redraw over the listing";

    // What the listing leaves, with the menu area's columns blanked on rows 23-25.
    GraphicsPlane plane;
    // The expected rows are printed on a separate screen with a plane of its own, so the
    // comparison does not depend on anything the run has drawn.
    TextScreen expected(&plane);
    // The window keeps the listing to rows 16 to 25. It is opened to the full screen again before
    // the blanks are placed by absolute row and column.
    expected.setTextWindow(16, 25);
    expected.printText(longDna(), true);
    expected.setTextWindow(1, 25);
    for (int row = 23; row <= 25; ++row) {
        expected.locateText(row, 27);
        expected.printText(std::string(28, ' '), false);
    }

    // SPACE at trial 1 makes the listing, and the key under test arrives at trial 2 while the
    // listing is still there.
    const std::string script = std::string("1 SPACE\n2 ") + GetParam();
    const auto shown = runScripted(folder.path(), "LONG", script, 2);
    EXPECT_EQ(shown->outcome.reason, EndReason::trialLimit);
    EXPECT_EQ(shown->plane.visiblePage(), 0) << "the mutants stay hidden";
    EXPECT_FALSE(std::filesystem::exists(folder / "KIROKU.DAT"));
    for (int row = 16; row <= 25; ++row) {
        // Whole rows are compared, so a key that disturbed the listing outside columns 27 to 54
        // would fail here too.
        EXPECT_EQ(shown->screen.rowBytes(row), expected.rowBytes(row)) << "row " << row;
    }
    EXPECT_NE(shown->row(23).substr(0, 26), std::string(26, ' ')) << "the listing reaches row 23";
}

INSTANTIATE_TEST_SUITE_P(OtherKeys, ListingTest,
                         ::testing::Values("ENTER", "LEFT", "RIGHT", "UP", "DOWN", "BACKSPACE", "A", "z",
                                           "\"ア\""));

TEST_F(KeyTest, QuitWhileRecordingEndsWithTheLogCompleteAndTheClosingScreen) {
    const PaintFreeRun reference = paintFreeRun(seedDna, loadedGeneration, 20);
    ASSERT_GE(reference.between(1, 19).size(), 3u);
    // No trial limit is given, so only the Quit in the script can end the run. The keys of trial
    // 20 are handled before that trial's result is recorded, hence a log that ends with trial 19.
    const auto shown = run("1 K\n20 ESC\n20 RIGHT\n20 ENTER", std::nullopt);
    EXPECT_EQ(shown->outcome.reason, EndReason::quit);
    EXPECT_EQ(shown->outcome.exitStatus, 0);
    EXPECT_EQ(logLines(), expectedLog(reference.between(1, 19), "SEED", "GOD"));

    // The banner takes 52 columns and END the next three, 53 to 55, which is why the attributes
    // are checked in two ranges below.
    EXPECT_EQ(shown->screen.rowBytes(1).substr(0, 55), quitBanner() + "END");
    for (int column = 1; column <= 52; ++column)
        EXPECT_EQ(shown->screen.cell(1, column).attribute, 7) << column;
    for (int column = 53; column <= 55; ++column)
        EXPECT_EQ(shown->screen.cell(1, column).attribute, 23) << column;
    EXPECT_TRUE(shown->screen.cell(1, 56).isBlank());
    for (int row = 2; row <= 25; ++row) EXPECT_EQ(shown->row(row), "") << row;
    EXPECT_EQ(shown->screen.textColour(), 7);
    // The page on show is cleared whole: no frame, no underline, no creature, no menu box.
    const int page = shown->plane.visiblePage();
    // ASSERT inside the loops stops at the first wrong pixel; EXPECT would report a failure for
    // each one.
    for (int y = 0; y < GraphicsPlane::height; ++y) {
        for (int x = 0; x < GraphicsPlane::width; ++x) {
            ASSERT_EQ(shown->plane.pixel(page, x, y), 0) << x << "," << y;
        }
    }
}

// The message a failed create of the record log at this path gives.
std::string createFailureMessage(const std::filesystem::path& path) {
    // Provokes the same failure on the same path and takes its text, so the test need not spell
    // out a message that depends on the system's error. If the log opens after all, the fallback
    // text cannot match the screen and the test fails with a readable reason.
    RecordLog log;
    try {
        log.openRecordLog(path, "X", "Y");
    } catch (const FileFailure& failure) {
        return failure.shiftJisMessage();
    }
    return "(the log could be created)";
}

TEST_F(KeyTest, RecordLogThatCannotBeCreatedLeavesRecordingOffAndTheEvolutionGoingOn) {
    // A directory with the log's name makes creating the file fail whatever rights the user
    // running the tests has.
    std::filesystem::create_directory(folder / "KIROKU.DAT");
    const std::string message = createFailureMessage(folder / "KIROKU.DAT");

    const auto failed = run("1 K", 8);
    EXPECT_EQ(failed->outcome.reason, EndReason::trialLimit);
    EXPECT_EQ(failed->screen.rowBytes(25).substr(26, message.size()), message);
    EXPECT_EQ(failed->columns(1, 72, 79), "        ");
    EXPECT_TRUE(shows(*failed, 11, 70, numberPrintText(std::int32_t{108})));

    // The next key takes the message away; recording is still off, so K starts it once the
    // way is clear.
    const auto retried = run("1 K\n3 A\n4 K", 8, [&](std::int64_t trial) {
        // The first run left the directory in place, so K fails at trial 1 here as well. Removing
        // it at trial 2 clears the way for the K at trial 4; remove() deletes a directory only
        // when it is empty.
        if (trial == 2) std::filesystem::remove(folder / "KIROKU.DAT");
    });
    EXPECT_EQ(retried->row(25), "");
    EXPECT_EQ(retried->columns(1, 72, 77), "記録中");
    // Recording starts at trial 4, before that trial's result, so its acceptance counts and those
    // of trials 1 to 3 are absent.
    EXPECT_EQ(logLines(),
              expectedLog(paintFreeRun(seedDna, loadedGeneration, 8).between(4, 8), "SEED", "GOD"));
}

class FullDiskTest : public SeedGeneTest {
protected:
    // The base set-up runs first; the failing writes are then put into logWriting, which the runs
    // of this fixture take their log writing from.
    void SetUp() override {
        SeedGeneTest::SetUp();
        fullDisk.emplace(0);
        logWriting = fullDisk->writing();
    }
    void TearDown() override { fullDisk.reset(); }
    // Optional so that it is built in SetUp and ended in TearDown, not together with the fixture
    // object.
    std::optional<testfiles::FailingLogWrites> fullDisk;
    const std::string diskFull = failureMessage(FailureCode::diskFull);
};

TEST_F(FullDiskTest, FailedCloseIsShownAndRecordingStops) {
    // The lines for this short DNA still sit in the log's buffer, so the full disk shows up only
    // when the k at trial 2 closes the log.
    const auto shown = run("1 K\n2 k", 5);
    EXPECT_EQ(shown->outcome.reason, EndReason::trialLimit);
    EXPECT_EQ(shown->screen.rowBytes(25).substr(26, diskFull.size()), diskFull);
    EXPECT_EQ(shown->columns(1, 72, 79), "        ");
}

TEST_F(FullDiskTest, FailedRecordLineStopsRecordingAndTheEvolutionGoesOn) {
    // A DNA longer than the log's buffer sends its first line to the disk at once.
    std::string longDna;
    for (int i = 0; i < 40; ++i) longDna += seedDna;
    writeGene(folder / "SEED.DNA", loadedGeneration, longDna);
    const PaintFreeRun reference = paintFreeRun(longDna, loadedGeneration, 10);
    // Without an acceptance no record line would be written and nothing could fail; it also makes
    // acceptances.back() below valid.
    ASSERT_FALSE(reference.between(1, 9).empty());

    const auto shown = run("1 K", 10);
    EXPECT_EQ(shown->outcome.reason, EndReason::trialLimit);
    EXPECT_EQ(shown->outcome.exitStatus, 0);
    EXPECT_EQ(shown->screen.rowBytes(25).substr(26, diskFull.size()), diskFull);
    EXPECT_EQ(shown->columns(1, 72, 79), "        ");
    // The same final DNA as in the run without a screen shows that the failure did not disturb the
    // evolution. The bell count equals the acceptances, so a failed write rings no bell of its
    // own.
    EXPECT_EQ(shown->outcome.record.dna, reference.acceptances.back().dna);
    EXPECT_EQ(shown->frontEnd.bellCount(), static_cast<int>(reference.acceptances.size()));
}

TEST_F(FullDiskTest, QuitWithALogThatCannotBeClosedSaysSoAndFails) {
    const auto shown = run("1 K\n2 ESC\n2 RIGHT\n2 ENTER", std::nullopt);
    EXPECT_EQ(shown->outcome.reason, EndReason::quit);
    // The reason is still quit, as the user asked for it; only the exit status tells the caller
    // that the log was not closed properly.
    EXPECT_EQ(shown->outcome.exitStatus, 1);
    EXPECT_EQ(shown->screen.rowBytes(1).substr(52, 3), "END");
    EXPECT_EQ(shown->screen.rowBytes(3).substr(0, diskFull.size()), diskFull);
    // Said in English with the log's file; the screen keeps the Japanese message.
    const std::string said = shown->errors.str();
    // rfind with position 0 is a test for a prefix.
    EXPECT_EQ(said.rfind("codon-garden: ", 0), 0u) << said;
    EXPECT_NE(said.find("KIROKU.DAT: the storage is full (ERR=61)\n"), std::string::npos) << said;
    // The first line break is also the last character, so exactly one line was written.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
}

// A disk that says it has 1 MiB free of 1 GiB, whatever is written.
bool nearlyFullDisk(int, FreeSpace& space) {
    // The shifts give bytes: 1 << 30 is 1 GiB and 1 << 20 is 1 MiB. Fixed figures make the disk
    // cases below independent of the machine's real disk.
    space.total = 1ull << 30;
    space.available = 1ull << 20;
    return true;
}

TEST_F(KeyTest, RecordingStopsBeforeTheDiskIsFullWithOneBellAndTheLogWhole) {
    // A DNA longer than the log's buffer, so that lines reach the disk before the stop.
    std::string longDna;
    for (int i = 0; i < 10; ++i) longDna += seedDna;
    writeGene(folder / "SEED.DNA", loadedGeneration, longDna);
    constexpr std::int64_t trials = 40;
    const PaintFreeRun reference = paintFreeRun(longDna, loadedGeneration, trials);
    const std::vector<std::string> wholeLog = expectedLog(reference.between(2, trials), "SEED", "GOD");
    // Two headers and at least four records: three to keep and a fourth that must be refused by
    // the size limit. The loop below also relies on it when it reads the first five lines.
    ASSERT_GE(wholeLog.size(), 6u) << "the run must accept a few mutants";
    std::size_t threeLines = 0;
    // Adds up the two headers and three records, with 2 more bytes a line for the CR LF that ends
    // it.
    for (std::size_t i = 0; i < 5; ++i) threeLines += wholeLog[i].size() + 2;

    const struct {
        const char* what;
        // The three bounds are, in order, a size limit in bytes, a reserve in bytes and a share of
        // the disk in percent. The limit leaves 10 bytes after three records, too few for a
        // fourth. The reserve of 2 MiB exceeds the 1 MiB free, and so does 1 percent of 1 GiB,
        // which is 10.24 MiB and is worded as 10.2.
        RecordLogBounds bounds;
        FreeSpaceCall freeSpace;
        // 0 in both disk cases, because the free space is below the bound before the first record.
        std::size_t linesKept;  // after the two headers
        std::string reason;
    } cases[] = {
        {"past the limit",
         {threeLines + 10, std::nullopt, std::nullopt},
         nullptr,
         3,
         "it reached its limit of " + byteSizeWords(threeLines + 10)},
        {"short of the reserve",
         {std::nullopt, 2ull << 20, std::nullopt},
         &nearlyFullDisk,
         0,
         "less than 2.0 MiB would stay free on its disk"},
        {"short of the share",
         {std::nullopt, std::nullopt, 1.0},
         &nearlyFullDisk,
         0,
         "less than 10.2 MiB would stay free on its disk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both settings are replaced for every case, so nothing carries over from the one before;
        // the K in each run also starts the log afresh.
        logWriting.bounds = c.bounds;
        logWriting.freeSpace = c.freeSpace;
        const auto shown = run("2 K", trials);
        // The evolution went on to its end, as without the log.
        EXPECT_EQ(shown->outcome.reason, EndReason::trialLimit);
        EXPECT_EQ(shown->outcome.record.dna, reference.acceptances.back().dna);
        EXPECT_EQ(shown->columns(1, 72, 79), "        ");
        // Whole lines only, the same as recording would have written up to there.
        const std::vector<std::string> lines = logLines();
        // The size has to be settled first, as std::equal below reads as many elements of wholeLog
        // as there are lines.
        ASSERT_EQ(lines.size(), 2 + c.linesKept);
        EXPECT_TRUE(std::equal(lines.begin(), lines.end(), wholeLog.begin()));
        // The line comparison alone would not show a missing end of line, so the last two bytes
        // are checked in the file itself.
        EXPECT_EQ(readBytes(folder / "KIROKU.DAT")->substr(readBytes(folder / "KIROKU.DAT")->size() - 2),
                  "\r\n");
        // One bell beyond the acceptances' own, said once beside the run and once on its end.
        EXPECT_EQ(shown->frontEnd.bellCount(), static_cast<int>(reference.acceptances.size()) + 1);
        EXPECT_EQ(shown->recordLogStops, std::vector<std::string>{"KIROKU.DAT: " + c.reason});
        // The whole error output is compared, so a second notice or any other message would fail
        // the test.
        EXPECT_EQ(shown->errors.str(),
                  "codon-garden: " + (folder / "KIROKU.DAT").lexically_normal().string() +
                      ": recording stopped, " + c.reason + "\n");
        // No Japanese failure on the screen: the disk is not full.
        EXPECT_EQ(shown->row(25).find("ERR="), std::string::npos);
    }
}

}  // namespace
}  // namespace codon::testing
