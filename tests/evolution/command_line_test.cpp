// The built codon-garden program run headless in a scratch folder: options, the command text,
// exit statuses, and the screenshot and text dump it leaves.
#include <gtest/gtest.h>

#include "evolution/screen_frame.h"
#include "evolution_test_support.h"
#include "genefile/file_failure.h"

namespace codon::testing {
namespace {

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override { writeGene(folder / "SEED.DNA", 100, seedDna); }

    BinaryRun runHere(const std::vector<std::string>& arguments) {
        return runBinary(folder.path(), arguments);
    }

    // Rows count from 1, as on the screen: row 7 takes seven getline calls and returns the last
    // text read. A missing dump reads as empty text and gives an empty line, so the caller's
    // comparison fails instead of crashing.
    std::string dumpLine(int row) const {
        const std::string dump = readBytes(folder / "dump.txt").value_or("");
        std::istringstream lines(dump);
        std::string line;
        for (int i = 0; i < row && std::getline(lines, line); ++i) {
        }
        return line;
    }

    ScratchFolder folder;
};

TEST_F(CommandLineTest, HelpListsEveryOptionKeyAndCommand) {
    const BinaryRun help = runHere({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    for (const char* text : {"--headless", "--keys", "--trials", "--screenshot", "--text-dump", "--scale",
                             "--mute", "--help", "--  ", "Space", "K or k", "Esc", "codon-garden score",
                             "codon-garden evolve", "codon-garden render", "codon-garden plot"}) {
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
    }
}

TEST_F(CommandLineTest, BadOptionsAreRefusedWithStatus2) {
    struct Case {
        std::vector<std::string> arguments;
        const char* said;
    };
    // The value "5x" starts with a valid number, so a parser that stops at the first bad character
    // would let it through. The last argument is an emoji in UTF-8, which has no Shift-JIS
    // encoding.
    const std::vector<Case> cases = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--headless", "--trials"}, "--trials needs a value"},
        {{"--trials", "x", "SEED"}, "--trials needs a whole number"},
        {{"--trials", "-1"}, "--trials needs a whole number"},
        {{"--trials", "5x"}, "--trials needs a whole number"},
        {{"--scale", "0"}, "--scale needs a whole number of at least 1"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--headless", "--keys", "absent.keys"}, "absent.keys"},
        {{"--headless", "\xF0\x9F\x98\x80"}, "Shift-JIS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        const BinaryRun refused = runHere(c.arguments);
        EXPECT_EQ(refused.exitStatus, 2);
        EXPECT_NE(refused.err.find(c.said), std::string::npos) << refused.err;
        EXPECT_FALSE(std::filesystem::exists(folder / "dump.txt"));
    }
}

TEST_F(CommandLineTest, MalformedKeyScriptIsRefusedNamingItsLine) {
    // The first line is valid, so the reported number must be that of the line at fault, not just
    // the start of the script.
    writeBytes(folder / "bad.keys", "1 SPACE\nnot a key line\n");
    const BinaryRun refused = runHere({"--headless", "--keys", "bad.keys", "SEED"});
    EXPECT_EQ(refused.exitStatus, 2);
    EXPECT_NE(refused.err.find("line 2"), std::string::npos) << refused.err;
}

TEST_F(CommandLineTest, HeadlessRunLeavesTheSameScreenAsTheProgramsOwnStartUp) {
    writeBytes(folder / "run.keys", "1 K\n3 SPACE\n");
    // Covers both spellings of an option's value, joined by an equals sign and as the next
    // argument. The lower-case seed must still open SEED.DNA.
    const BinaryRun shown = runHere({"--headless", "--keys", "run.keys", "--trials=9", "--text-dump",
                                     "dump.txt", "--screenshot", "shot.png", "seed"});
    EXPECT_EQ(shown.exitStatus, 0) << shown.err;
    const auto dump = readBytes(folder / "dump.txt");
    ASSERT_TRUE(dump.has_value());
    const auto log = readBytes(folder / "KIROKU.DAT");
    ASSERT_TRUE(log.has_value());

    // A second folder keeps this run's KIROKU.DAT apart from the one the program has just written.
    ScratchFolder apiFolder("-api");
    writeGene(apiFolder / "SEED.DNA", 100, seedDna);
    const auto api = runScripted(apiFolder.path(), "SEED", "1 K\n3 SPACE\n", 9);
    EXPECT_EQ(*dump, textDump(api->screen));
    // The right side is an optional; an empty one never equals a string, so a missing log fails
    // here too.
    EXPECT_EQ(*log, readBytes(apiFolder / "KIROKU.DAT"));

    const auto png = readBytes(folder / "shot.png");
    ASSERT_TRUE(png.has_value());
    // A PNG file begins with the byte 0x89, and the three letters follow it.
    EXPECT_EQ(png->substr(1, 3), "PNG");
}

TEST_F(CommandLineTest, CommandTextComesFromTheArgumentsJoinedAndUpperCased) {
    struct Case {
        std::vector<std::string> names;
        const char* file;
        const char* geneShown;
    };
    // A name that already has a dot gets no .DNA, and the gene shown stops at the first dot: a.b.c
    // opens A.B.C and shows A. After a bare -- even --odd is a name.
    const std::vector<Case> cases = {
        {{"seed"}, "SEED.DNA", "SEED"},
        {{"my", "seq"}, "MY SEQ.DNA", "MY SEQ"},
        {{"--", "--odd"}, "--ODD.DNA", "--ODD"},
        {{"a.b.c"}, "A.B.C", "A"},
        {{}, "NUKL.DNA", "NUKL"},
        {{"ゲノム"}, "ゲノム.DNA", "ゲノム"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        writeGene(folder / c.file, 100, seedDna);
        std::vector<std::string> arguments = {"--headless", "--trials", "1", "--text-dump", "dump.txt"};
        arguments.insert(arguments.end(), c.names.begin(), c.names.end());
        const BinaryRun shown = runHere(arguments);
        EXPECT_EQ(shown.exitStatus, 0) << shown.err;
        // The label takes 24 bytes in UTF-8: five spaces, six characters of three bytes each, and
        // one space. With SEED the first 28 bytes are compared, and whatever follows the name is
        // ignored.
        EXPECT_EQ(dumpLine(7).substr(0, 24 + std::string(c.geneShown).size()),
                  "     ［遺伝子名］ " + std::string(c.geneShown));
        // Without this, a later case that resolved to the wrong name could still find a gene to
        // load.
        std::filesystem::remove(folder / c.file);
    }
}

TEST_F(CommandLineTest, GeneThatCannotBeReadEndsWithStatus1AndItsMessage) {
    const BinaryRun failed = runHere(
        {"--headless", "--text-dump", "dump.txt", "--screenshot", "shot.png", "ABSENT"});
    // The message is held in Shift-JIS while the dump is UTF-8, so it is converted before the two
    // are compared.
    const std::string message = shiftJisToUtf8(failureMessage(FailureCode::fileNotFound));
    EXPECT_EQ(failed.exitStatus, 1);
    // The screen keeps the Japanese message; standard error says it in English with the file.
    EXPECT_EQ(failed.err, "codon-garden: ABSENT.DNA: no such file (ERR=53)\n");
    EXPECT_EQ(dumpLine(2), message);
    EXPECT_TRUE(std::filesystem::exists(folder / "shot.png"));
}

TEST_F(CommandLineTest, ExitStatusFollowsHowTheRunEnded) {
    struct Case {
        const char* script;
        int status;
        const char* firstRow;  // nothing to check when empty
    };
    // The first case keeps a pointer into this string, so it must outlive the table.
    const std::string quitRow = shiftJisToUtf8(quitBanner()) + "END";
    // No trial limit is given, so the keys alone end these runs: by quitting from the menu, by
    // running out in the menu, and by running out with a name half entered.
    const std::vector<Case> cases = {
        {"1 ESC\n1 RIGHT\n1 ENTER\n", 0, quitRow.c_str()},
        {"2 ESC\n", 0, ""},
        {"2 ESC\n2 ENTER\n2 \"AB\"\n", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        writeBytes(folder / "run.keys", c.script);
        const BinaryRun ended = runHere(
            {"--headless", "--keys", "run.keys", "--text-dump", "dump.txt", "SEED"});
        EXPECT_EQ(ended.exitStatus, c.status) << ended.err;
        if (*c.firstRow != '\0') {
            EXPECT_EQ(dumpLine(1), c.firstRow);
        }
    }
}

TEST_F(CommandLineTest, TextDumpHas25LinesWithoutTrailingBlanks) {
    const BinaryRun shown = runHere({"--headless", "--trials", "3", "--text-dump", "dump.txt", "SEED"});
    ASSERT_EQ(shown.exitStatus, 0);
    const std::string dump = readBytes(folder / "dump.txt").value_or("");
    int lines = 0;
    std::istringstream rows(dump);
    for (std::string line; std::getline(rows, line); ++lines) {
        // The empty test comes first because back() on an empty string is undefined.
        EXPECT_TRUE(line.empty() || line.back() != ' ') << "line " << lines + 1;
    }
    EXPECT_EQ(lines, 25);
    // getline counts 25 lines whether or not the last one is terminated, so the final newline
    // needs its own check.
    EXPECT_EQ(dump.back(), '\n');
}

}  // namespace
}  // namespace codon::testing
