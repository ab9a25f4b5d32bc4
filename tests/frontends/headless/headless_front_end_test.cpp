// The headless front-end: keys released by trial, waiting that takes the next key or ends the
// run, the counted bell, failures on standard error, and the text dump.
#include "frontends/headless/headless_front_end.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "machine/charset.h"
#include "display/screen_dump.h"
#include "machine/interrupt.h"
#include "machine/keyboard.h"
#include "machine/text_screen.h"

namespace codon {
namespace {

// A key stays due from its trial on until a poll takes it. A and B are both due at trial 2, but
// this test polls once there, so B comes out at trial 3. The second poll at trial 3 finds nothing,
// as C is not due until 4, and trial 5 still hands C over late.
TEST(HeadlessFrontEnd, PollGivesOneDueKeyPerCallInScriptOrder) {
    HeadlessFrontEnd frontEnd(KeyScript::parse("2 A\n2 B\n4 C\n"));
    struct Step {
        std::int64_t trial;
        std::optional<std::string> key;
    };
    const std::vector<Step> steps = {
        {1, std::nullopt}, {2, "A"}, {3, "B"}, {3, std::nullopt}, {5, "C"}, {6, std::nullopt},
    };
    // The two steps for trial 3 announce that trial twice, so a repeated call must not release C
    // early.
    for (const Step& step : steps) {
        frontEnd.trialStarting(step.trial);
        EXPECT_EQ(frontEnd.pollKey(), step.key) << "trial " << step.trial;
    }
}

TEST(HeadlessFrontEnd, WaitTakesTheNextKeyWhateverItsTrialThenEndsTheRun) {
    HeadlessFrontEnd frontEnd(KeyScript::parse("1 ESC\n90 RIGHT\n"));
    frontEnd.trialStarting(1);
    // The trial stays at 1 here, so getting RIGHT from line "90 RIGHT" shows that waiting
    // disregards the scripted trial.
    EXPECT_EQ(frontEnd.waitKey(), std::string(1, keycode::escape));
    EXPECT_EQ(frontEnd.waitKey(), std::string(1, keycode::right));
    try {
        frontEnd.waitKey();
        // Reached when waitKey returns instead of throwing; without it a missing ProgramEnd would
        // pass unnoticed.
        ADD_FAILURE() << "a script with no keys left must end the run";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.exitStatus, 0);
    }
}

// The Japanese message stays on the screen; the error stream gets the failures a run went on
// after, in English, each on a line of its own.
TEST(HeadlessFrontEnd, BellIsCountedAndFailuresGoToTheErrorStreamInEnglish) {
    std::ostringstream errors;
    HeadlessFrontEnd frontEnd(KeyScript{}, errors);
    for (int i = 0; i < 3; ++i) frontEnd.ringBell();
    EXPECT_EQ(frontEnd.bellCount(), 3);
    frontEnd.reportFailure(sjis("ファイルが見つかりません(ERR=53)"));
    EXPECT_EQ(errors.str(), "");
    frontEnd.runFailed("KIROKU.DAT: the storage is full (ERR=61)");
    EXPECT_EQ(errors.str(), "codon-garden: KIROKU.DAT: the storage is full (ERR=61)\n");
}

TEST(HeadlessFrontEnd, BreakKeyEndsPollingAndWaitingWithStatus130) {
    // The break key's flag stays set for the rest of a process, so each check runs in a child.
    auto endStatus = [](bool waiting) {
        // A key is due at trial 1, so the checks also show that the break key wins over a key that
        // is ready.
        HeadlessFrontEnd frontEnd(KeyScript::parse("1 A\n"));
        frontEnd.trialStarting(1);
        requestInterrupt();
        try {
            if (waiting) {
                frontEnd.waitKey();
            } else {
                frontEnd.pollKey();
            }
        } catch (const ProgramEnd& end) {
            std::exit(end.exitStatus);
        }
        // Leaving with 0 makes a missing ProgramEnd show up as the wrong exit status in the
        // parent.
        std::exit(0);
    };
    EXPECT_EXIT(endStatus(false), ::testing::ExitedWithCode(interruptExitStatus), "");
    EXPECT_EXIT(endStatus(true), ::testing::ExitedWithCode(interruptExitStatus), "");
}

TEST(TextDump, HoldsTwentyFiveRowsInUtf8WithoutTrailingBlanks) {
    TextScreen screen;
    screen.locateText(1, 1);
    screen.printText(sjis("記録中") + "   ", false);
    screen.locateText(25, 75);
    // The text fills columns 75 to 79. Its two blanks must vanish from the dump, while the 74
    // blanks before it stay.
    screen.printText("END  ", false);
    screen.locateText(12, 80);
    screen.printText("X", false);
    std::string expected = "記録中\n";
    for (int row = 2; row <= 24; ++row) expected += row == 12 ? std::string(79, ' ') + "X\n" : "\n";
    expected += std::string(74, ' ') + "END\n";
    EXPECT_EQ(textDump(screen), expected);
}

TEST(TextDump, ShowsEachControlByteAsOneControlPicture) {
    struct Case {
        std::string bytes;
        std::string shown;  // in UTF-8
    };
    // The case with a zero byte gives its length, since a plain literal would end at that byte.
    const std::vector<Case> cases = {
        {"AC\nGT", "AC␊GT"},
        {"\r\n", "␍␊"},
        {std::string("A\0B", 3), "A␀B"},
        {"\x1B[2J\x7F", "␛[2J␡"},
        {"\t" + sjis("遺伝子") + "\x1F", "␉遺伝子␟"},
    };
    for (const Case& c : cases) {
        TextScreen screen;
        screen.locateText(16, 1);
        screen.printText(c.bytes, false);
        screen.locateText(16, 80);
        screen.printText("Z", false);
        const std::string dump = textDump(screen);
        // A printed newline byte must not break its row in two, so the count stays at 25.
        EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 25) << c.shown;
        std::string expected(15, '\n');
        // Every cell keeps its column: the Z stays on column 80.
        const std::size_t cells = c.bytes.size();
        // Cells are counted in bytes: the three kanji take six, so with the two control bytes 79 -
        // 8 = 71 blanks come before Z. The 15 newlines before row 16 and the 9 after it stand for
        // the empty rows.
        expected += c.shown + std::string(79 - cells, ' ') + "Z\n" + std::string(9, '\n');
        EXPECT_EQ(dump, expected) << c.shown;
    }
}

}  // namespace
}  // namespace codon
