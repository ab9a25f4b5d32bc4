// The save dialog: how an answer becomes a gene name, and saves driven by key scripts through
// the program's own start-up (files written, names shown, failures that must not end the run).
#include "evolution/save_dialog.h"

#include <gtest/gtest.h>

#include <set>

#include "evolution_test_support.h"
#include "genefile/dna_file.h"
#include "genefile/file_failure.h"
#include "genefile/file_names.h"
#include "paint_free_reference.h"
#include "machine/number_print.h"

namespace codon::testing {
namespace {

// The limit is in Shift-JIS bytes, not characters, and a double-byte character is never split.
// "ABC" with four such characters keeps two: 3 + 4 = 7 bytes, and a third would make 9.
TEST(SavedGeneName, CutsTheAnswerToEightBytesAndBeforeTheFirstDot) {
    struct Case {
        std::string answer;
        // No name and an empty name are different results: an empty answer gives nothing, while
        // ".X" gives a name of length zero, which still leads to a file.
        std::optional<std::string> name;
    };
    const std::vector<Case> cases = {
        {"", std::nullopt},
        {"X", "X"},
        {"ABCDEFGH", "ABCDEFGH"},
        {"ABCDEFGHIJ", "ABCDEFGH"},
        {"AB.CD", "AB"},
        {"ABCDEFG.X", "ABCDEFG"},
        {"ABCDEFGH.X", "ABCDEFGH"},
        {".X", ""},
        {"abc", "abc"},
        {"A B", "A B"},
        {sjis("遺伝子名前"), sjis("遺伝子名")},
        // A double-byte character across the eighth byte goes whole.
        {"A" + sjis("遺伝子名"), "A" + sjis("遺伝子")},
        {"ABCDEFG" + sjis("遺"), "ABCDEFG"},
        {"AB" + sjis("遺伝子名"), "AB" + sjis("遺伝子")},
        {"ABC" + sjis("遺伝子名"), "ABC" + sjis("遺伝")},
        // Half-width katakana are single bytes.
        {sjis("ｱｲｳｴｵｶｷｸｹ"), sjis("ｱｲｳｴｵｶｷｸ")},
        {"A" + sjis("遺伝") + "." + sjis("子"), "A" + sjis("遺伝")},
    };
    for (const Case& c : cases) {
        // Compares optionals, so a missing name does not pass for an empty one.
        EXPECT_EQ(savedGeneName(c.answer), c.name) << shiftJisToUtf8(c.answer);
    }
}

TEST(SavePrompt, IsTwentyEightBytesWithTheEqualsSignOnColumn43) {
    EXPECT_EQ(savePrompt().size(), 28u);
    // The prompt is printed from column 27, so the character for column c has index c - 27, here
    // 16: two blanks, ten bytes of Japanese, a blank, "FN" and a blank come before it.
    EXPECT_EQ(savePrompt()[43 - 27], '=');
    EXPECT_EQ(shiftJisToUtf8(savePrompt()), "  名前を入力 FN =           ");
}

class SaveTest : public SeedGeneTest {
protected:
    // The files in the folder besides the loaded gene and the test's own.
    std::set<std::string> writtenFiles() const {
        // A set, because the order in which a directory is listed is not defined.
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            const std::string name = entry.path().filename().string();
            // A save under the loaded gene's own name therefore does not show up here. Tests that
            // do this have to look at the file's bytes.
            if (name != "SEED.DNA") names.insert(name);
        }
        return names;
    }

    // A save at trial 2, where the reference is still the loaded gene, typed as script keys.
    std::unique_ptr<ScriptedRun> save(const std::vector<std::string>& typedKeys, std::int64_t trials = 2) {
        // ESC opens the menu and ENTER picks its save entry, which leaves the dialog waiting at
        // the prompt.
        std::string script = "2 ESC\n2 ENTER\n";
        // An element is whatever may follow a trial number in a key script: a key's name, a single
        // character or a quoted text. All are given trial 2, so that they are due while the dialog
        // is asking.
        for (const std::string& key : typedKeys) script += "2 " + key + "\n";
        // Ends the answer. Without it the run would stop with the dialog still waiting.
        script += "2 ENTER\n";
        return run(script, trials);
    }
};

TEST_F(SaveTest, AnswersGiveTheirFileAndName) {
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        std::optional<std::string> fileUtf8;  // nothing: no file, names unchanged
        std::string nameUtf8;
    };
    // In "an empty quoted text" the two elements are lone quote marks, so the dialog really
    // receives the two characters "" and takes them as an empty answer. The quotes in the other
    // cases belong to the script and are not typed.
    const std::vector<Case> cases = {
        {"empty", {}, std::nullopt, ""},
        {"blanks", {"SPACE", "SPACE", "SPACE"}, std::nullopt, ""},
        {"an empty quoted text", {"\"", "\""}, std::nullopt, ""},
        {"ten letters", {"\"ABCDEFGHIJ\""}, "ABCDEFGH.DNA", "ABCDEFGH"},
        {"a dot", {"\"AB.CD\""}, "AB.DNA", "AB"},
        {"a dot as eighth byte", {"\"ABCDEFG.X\""}, "ABCDEFG.DNA", "ABCDEFG"},
        {"a dot past the eighth byte", {"\"ABCDEFGH.X\""}, "ABCDEFGH.DNA", "ABCDEFGH"},
        {"a leading dot", {"\".X\""}, ".DNA", ""},
        {"lower case", {"\"abc\""}, "abc.DNA", "abc"},
        {"five double-byte characters", {"\"遺伝子名前\""}, "遺伝子名.DNA", "遺伝子名"},
        {"edited with Backspace", {"\"ABX\"", "BACKSPACE", "\"C\""}, "ABC.DNA", "ABC"},
        {"the loaded gene's own name", {"\"SEED\""}, "SEED.DNA", "SEED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one test, so the folder is emptied and SetUp called by hand. The
        // framework calls it once per test, and files of an earlier case would otherwise be found
        // by this one.
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        SetUp();

        const auto shown = save(c.keys);
        EXPECT_EQ(shown->outcome.reason, EndReason::trialLimit) << "the evolution goes on";
        const GeneRecord& record = shown->outcome.record;
        // An answer without a name leaves everything as it was loaded: the record keeps its name
        // and parent, and the panel its text.
        if (!c.fileUtf8) {
            EXPECT_EQ(writtenFiles(), std::set<std::string>{});
            EXPECT_EQ(record.geneName, "SEED");
            EXPECT_EQ(record.parentName, "GOD");
            // Columns 6 to 23 are 18 wide: 13 for the label with its blank, 4 for SEED and one
            // blank behind.
            EXPECT_EQ(shown->columns(7, 6, 23), "［遺伝子名］ SEED ");
            continue;
        }
        // The record holds names in Shift-JIS, while the file system has them in the host's form,
        // so the expected name goes through both conversions.
        const std::string expectedFile = sjis(c.fileUtf8->c_str());
        const auto bytes = readBytes(folder / hostPath(expectedFile));
        // Fatal, because the next line dereferences the result. It ends the whole test, later
        // cases included.
        ASSERT_TRUE(bytes.has_value()) << *c.fileUtf8;
        // MOM is the name the gene had before the save, as the new file is recorded as its
        // descendant. The number keeps its printed form, with a blank in place of the sign and one
        // behind.
        EXPECT_EQ(*bytes, "AGE= 100 \r\nMOM=SEED\r\nDNA=" + std::string(seedDna) + "\r\n");
        // writtenFiles leaves SEED.DNA out, so in that case it would return an empty set.
        if (*c.fileUtf8 != "SEED.DNA") {
            EXPECT_EQ(writtenFiles(), std::set<std::string>{*c.fileUtf8});
        }
        EXPECT_EQ(shiftJisToUtf8(record.geneName), c.nameUtf8);
        // Saving renames the individual: the answer becomes its name and the former name its
        // parent. Generation and DNA stay the same. Saved as SEED, it becomes its own parent.
        EXPECT_EQ(record.parentName, "SEED");
        EXPECT_EQ(record.birthGeneration, loadedGeneration);
        EXPECT_EQ(record.dna, seedDna);
        // Index 5 is column 6. The width is counted in Shift-JIS bytes, one per column, since the
        // UTF-8 text is longer than what the screen shows.
        EXPECT_EQ(shiftJisToUtf8(shown->screen.rowBytes(7).substr(5, 13 + sjis(c.nameUtf8).size())),
                  "［遺伝子名］ " + c.nameUtf8);
        EXPECT_EQ(shown->columns(9, 6, 23), "［親遺伝子］ SEED ");
        // The right panel shows the mutant, whose parent is the reference, so the new name has to
        // appear there as well.
        EXPECT_EQ(shiftJisToUtf8(shown->screen.rowBytes(9).substr(57, 13 + sjis(c.nameUtf8).size())),
                  "［親遺伝子］ " + c.nameUtf8);
        EXPECT_TRUE(shown->screen.cell(24, 27).isBlank()) << "the prompt is erased with the menu area";
    }
}

TEST_F(SaveTest, SavedFileReadsBackAsTheSameIndividual) {
    // The run goes on for 28 trials after the save. The file must still hold the individual of
    // trial 2, not a later one.
    const auto shown = save({"\"KEPT\""}, 30);
    GeneRecord readBack;
    readGeneFile(folder / "KEPT.DNA", readBack);
    EXPECT_EQ(readBack.dna, seedDna);
    EXPECT_EQ(readBack.birthGeneration, loadedGeneration);
    EXPECT_EQ(readBack.parentName, "SEED");
}

TEST_F(SaveTest, SavingAgainChainsTheParents) {
    const PaintFreeRun reference = paintFreeRun(seedDna, loadedGeneration, 12);
    // Without an acceptance in trials 1 to 9 there would be no last element to take below, and the
    // second save would store the loaded gene again.
    ASSERT_FALSE(reference.between(1, 9).empty());
    const auto shown = run("2 ESC\n2 ENTER\n2 \"Y\"\n2 ENTER\n10 ESC\n10 ENTER\n10 \"Z\"\n10 ENTER", 12);
    EXPECT_EQ(readBytes(folder / "Y.DNA"), "AGE= 100 \r\nMOM=SEED\r\nDNA=" + std::string(seedDna) + "\r\n");
    // The second save takes the reference as it was at trial 10, under its new name's parent.
    const Acceptance atTen = reference.between(1, 9).back();
    EXPECT_EQ(readBytes(folder / "Z.DNA"),
              "AGE=" + numberPrintText(atTen.birthGeneration) + "\r\nMOM=Y\r\nDNA=" + atTen.dna + "\r\n");
    EXPECT_EQ(shown->outcome.record.geneName, "Z");
    EXPECT_EQ(shown->outcome.record.parentName, "Y");
    // The four blanks after Z show that the rest of the longer SEED has been wiped out.
    EXPECT_EQ(shown->columns(7, 6, 23), "［遺伝子名］ Z    ");
    EXPECT_EQ(shown->columns(9, 6, 23), "［親遺伝子］ Y    ");
    EXPECT_EQ(shown->columns(9, 58, 75), "［親遺伝子］ Z    ");
}

// K switches recording on and off. In the first case it starts at trial 1, before the save, and
// the header keeps the old names. In the second it stops at trial 4 and starts again at 5, when
// the gene is already called NEW.
TEST_F(SaveTest, LogHeaderNamesAreThoseOfWhenRecordingStarted) {
    struct Case {
        const char* script;
        const char* header;
    };
    const std::vector<Case> cases = {
        {"1 K\n2 ESC\n2 ENTER\n2 \"NEW\"\n2 ENTER", "\"遺伝子名=SEED\",\"親遺伝子=GOD\""},
        {"1 K\n2 ESC\n2 ENTER\n2 \"NEW\"\n2 ENTER\n4 K\n5 K", "\"遺伝子名=NEW\",\"親遺伝子=SEED\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        run(c.script, 5);
        const std::vector<std::string> lines = logLines();
        // Asks for at least one line after the header, and guards the index below.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], c.header);
    }
}

TEST_F(SaveTest, UnknownDirectoryIsShownUntilTheNextKeyAndTheRunGoesOn) {
    const std::string message = failureMessage(FailureCode::pathNotFound);
    // DIR does not exist in the folder, so the file cannot be created. The save is at trial 2 and
    // the run ends at 12.
    const auto failed = save({"\"DIR/X\""}, 12);
    EXPECT_EQ(failed->outcome.reason, EndReason::trialLimit);
    EXPECT_EQ(writtenFiles(), std::set<std::string>{});
    EXPECT_EQ(failed->outcome.record.geneName, "SEED");
    EXPECT_EQ(failed->outcome.record.parentName, "GOD");
    // Still on show ten trials later, over the codons echoed since.
    EXPECT_EQ(failed->screen.rowBytes(25).substr(26, message.size()), message);
    for (int column = 27; column < 27 + static_cast<int>(message.size()); ++column) {
        EXPECT_EQ(failed->screen.cell(25, column).attribute, 7) << column;
    }
    // The loaded generation is 100 and 12 trials have been made, so 112 on the right panel proves
    // that the failure did not stop the evolution.
    EXPECT_TRUE(shows(*failed, 11, 70, numberPrintText(std::int32_t{112})));

    // A does nothing but be the next key. It comes at trial 5, and by the end the row is blank.
    const auto cleared = run("2 ESC\n2 ENTER\n2 \"DIR/X\"\n2 ENTER\n5 A", 12);
    EXPECT_EQ(cleared->row(25), "");
}

// Rows 1 to 25 as the text dump writes them.
std::string dumpOf(const ScriptedRun& run) { return textDump(run.screen); }

// An answer with a comma is refused and asked for again. Each case is run twice, once with a
// detour and once typed right, and both must end with the same file, names and screen.
TEST_F(SaveTest, RejectedOrCutAnswersGiveTheirFileNamesAndScreen) {
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        // The same save typed right the first time: the screens must be the same.
        std::vector<std::string> directKeys;
        const char* fileUtf8;
        const char* nameUtf8;
    };
    // Typing starts at column 45, so 36 characters fit on row 24. The long answer has 40 + 1 + 10
    // = 51, which puts 15 of them on row 25, where the re-asking must clean up too.
    const std::vector<Case> cases = {
        {"a comma, then a good answer", {"\"A,B\"", "ENTER", "\"OK\""}, {"\"OK\""}, "OK.DNA", "OK"},
        {"two commas in turn", {"\"A,B\"", "ENTER", "\",\"", "ENTER", "\"OK\""}, {"\"OK\""}, "OK.DNA", "OK"},
        {"a rejected answer that wrapped onto row 25",
         {"\"" + std::string(40, 'W') + "," + std::string(10, 'W') + "\"", "ENTER", "\"OK\""},
         {"\"OK\""},
         "OK.DNA",
         "OK"},
        {"a comma after a double-byte name",
         {"\"遺伝子,\"", "ENTER", "\"A遺伝子名\""},
         {"\"A遺伝子名\""},
         "A遺伝子.DNA",
         "A遺伝子"},
        {"a double-byte character across the cut",
         {"\"A遺伝子名\""},
         {"\"A遺伝子\""},
         "A遺伝子.DNA",
         "A遺伝子"},
        {"an eighth byte that leads a pair", {"\"ABCDEFG遺\""}, {"\"ABCDEFG\""}, "ABCDEFG.DNA", "ABCDEFG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        SetUp();
        const auto direct = save(c.directKeys, 4);
        // The dump is kept as text before the folder is reset, and both runs then start from the
        // same state and last 4 trials.
        const std::string directDump = dumpOf(*direct);
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        SetUp();

        const auto shown = save(c.keys, 4);
        // Exactly one file: neither a refused answer nor an uncut name may leave one behind.
        EXPECT_EQ(writtenFiles(), std::set<std::string>{c.fileUtf8});
        EXPECT_EQ(readBytes(folder / hostPath(sjis(c.fileUtf8))),
                  "AGE= 100 \r\nMOM=SEED\r\nDNA=" + std::string(seedDna) + "\r\n");
        EXPECT_EQ(shiftJisToUtf8(shown->outcome.record.geneName), c.nameUtf8);
        const std::string name = c.nameUtf8;
        const int width = static_cast<int>(sjis(c.nameUtf8).size());
        // The last column is included, so the range is one wider than label and name. For OK it is
        // columns 6 to 21, ending with the blank behind the name.
        EXPECT_EQ(shown->columns(7, 6, 6 + 13 + width), "［遺伝子名］ " + name + " ");
        EXPECT_EQ(shown->columns(9, 6, 6 + 13 + 4), "［親遺伝子］ SEED ");
        EXPECT_EQ(shown->columns(9, 58, 58 + 13 + width), "［親遺伝子］ " + name + " ");
        // Rows 1 to 25: nothing scrolled, nothing left of the re-asking.
        EXPECT_EQ(dumpOf(*shown), directDump);
    }
}

TEST_F(SaveTest, AnswerIsAskedForAgainOnRowsTwentyFourAndTwentyFive) {
    // Each run ends while the dialog waits for a key: the first at the prompt, the second after
    // a rejected answer, the third after a rejected answer that wrapped onto row 25.
    const auto asked = run("2 ESC\n2 ENTER", 4);
    const std::string askedDump = dumpOf(*asked);
    // 28 blanks are the 26 columns before the prompt and the prompt's own two. Fatal, because the
    // rest of the test is built on this screen.
    ASSERT_EQ(asked->row(24), "                            名前を入力 FN =");
    // The second answer has 40 + 1 + 3 = 44 characters, 8 more than fit on row 24.
    const std::vector<std::string> rejected = {"\"A,B\"", "\"" + std::string(40, 'W') + ",WWW\""};
    for (const std::string& answer : rejected) {
        SCOPED_TRACE(answer);
        const auto again = run("2 ESC\n2 ENTER\n2 " + answer + "\n2 ENTER", 4);
        std::string expected = askedDump;
        // Only row 25 differs from the first asking: the message under the prompt.
        const std::size_t lastRow = expected.rfind('\n', expected.size() - 2) + 1;
        // 26 blanks put the message at column 27, under the prompt.
        expected.replace(lastRow, std::string::npos, std::string(26, ' ') + "再入力してください\n");
        EXPECT_EQ(dumpOf(*again), expected);
        EXPECT_EQ(again->screen.cursorRow(), 24);
        // Two columns after the equals sign in column 43, the same place as at the first asking.
        EXPECT_EQ(again->screen.cursorColumn(), 45);
    }
}

}  // namespace
}  // namespace codon::testing

namespace codon::testing {
namespace {

TEST_F(SaveTest, FailureWiderThanTheMenuAreaGoesWholeWithTheNextKey) {
    const std::string message = failureMessage(FailureCode::pathNotFound);
    // 28 is also the width of the prompt. A message that fitted into that area would vanish with
    // it, and the test would prove nothing.
    ASSERT_GT(message.size(), 28u) << "the case needs a message wider than the menu area";
    struct Case {
        const char* keysAfter;
        std::int64_t trials;
        const char* row24;  // in UTF-8, trailing blanks removed
    };
    // The key that removes the message also does its normal work: ESC opens the menu, which is
    // then on show in row 24, and K starts recording.
    const std::vector<Case> cases = {
        // The run ends while the menu waits for a key: the menu bar is on show.
        {"5 ESC", 8, "                                 保存      終了"},
        {"5 ESC\n5 RIGHT", 8, "                                 保存      終了"},
        {"5 A", 8, ""},
        {"5 K", 8, ""},
        {"5 ESC\n5 ESC", 8, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keysAfter);
        const auto shown = run(std::string("2 ESC\n2 ENTER\n2 \"DIR/X\"\n2 ENTER\n") + c.keysAfter,
                               c.trials);
        // The K case leaves the record log behind. Apart from that nothing may have been written,
        // above all no part of the failed save.
        ASSERT_TRUE(writtenFiles().empty() || writtenFiles() == std::set<std::string>{"KIROKU.DAT"});
        EXPECT_EQ(shown->row(24), c.row24);
        EXPECT_EQ(shown->row(25), "") << "nothing of the message is left";
        // Rows 1 to 25 as if the menu had been cancelled instead: the failed save changed
        // nothing, and its message is gone without a trace.
        const auto cancelled = run(std::string("2 ESC\n2 ESC\n") + c.keysAfter, c.trials);
        EXPECT_EQ(dumpOf(*shown), dumpOf(*cancelled));
    }
}

}  // namespace
}  // namespace codon::testing
