// The codon-garden command line as a user types it: a table of command lines against the exit
// status and what reaches standard output and standard error, and what "-" means.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_test_support.h"
#include "genefile/record_log.h"

namespace codon {
namespace {

using batchtest::pngSize;
using batchtest::readBytes;
using batchtest::runProgram;
using batchtest::ScratchFolder;

// What one stream must show: anything, nothing at all, or a text somewhere in it.
struct Expect {
    // The first enumerator is also the default, so an Expect built from empty braces leaves its
    // stream unchecked.
    enum Kind { anything, nothing, holds } kind = anything;
    // Read only when kind is holds; the other two kinds leave it empty.
    std::string text;
};
Expect nothing() { return {Expect::nothing, {}}; }
Expect holds(std::string text) { return {Expect::holds, std::move(text)}; }
Expect anything() { return {}; }

// Holds one captured stream against its expectation. A kind of anything passes through both
// branches and asserts nothing. The failures are EXPECT ones, so a wrong standard output does not
// keep the caller from looking at standard error as well; stream is only the label printed with a
// failure.
void check(const char* stream, const std::string& shown, const Expect& expect) {
    if (expect.kind == Expect::nothing) {
        EXPECT_EQ(shown, "") << stream;
    } else if (expect.kind == Expect::holds) {
        EXPECT_NE(shown.find(expect.text), std::string::npos)
            << stream << " lacks '" << expect.text << "':\n"
            << shown;
    }
}

// The eight bytes a PNG file begins with. The escape \x89 ends before the P because P is no
// hexadecimal digit.
const std::string pngSignature("\x89PNG\r\n\x1a\n", 8);

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        batchtest::writeGene(folder / "G.DNA", 0, "GOD", batchtest::lively);
        std::string log = recordLogHeader("G", "GOD");
        // Five records after the header, all of the gene GAG: generations 1, 11, 21, 31 and 41
        // with the life values 0 to 4.
        for (int i = 0; i < 5; ++i) log += recordLine("GAG", 10 * i + 1, static_cast<float>(i));
        batchtest::writeBytes(folder / "K.DAT", log);
    }

    // Protected, not private: the bodies of TEST_F are classes derived from this one and use it
    // directly.
    ScratchFolder folder;
};

// As GNU programs do: every help ends with where to report bugs, every version with the
// licence and the warranty, whichever command is asked.
TEST_F(CommandLine, HelpAndVersionEndAsGnuProgramsDo) {
    // Compared with the very end of the output below, so not even a blank line may follow it.
    const std::string warranty =
        "This is free software: you are free to change and redistribute it.\n"
        "There is NO WARRANTY, to the extent permitted by law.\n";
    // The empty string stands for the program called without a command.
    for (const char* command : {"", "score", "evolve", "search", "render", "plot", "extract"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> prefix;
        // An empty word must not be pushed, or the program would get an empty argument in front of
        // the option.
        if (*command != '\0') prefix.push_back(command);
        auto help = prefix, version = prefix;
        help.push_back("--help");
        version.push_back("--version");
        const auto helpRun = runProgram(folder.path(), help);
        EXPECT_EQ(helpRun.exitStatus, 0);
        // The output ends in a newline that the search has to skip, so it starts one character
        // before it. With "a\nb\n" it starts at index 2, finds the newline at 1, and the last line
        // is the text from 2 on. Output without an earlier newline gives npos, where the assertion
        // stops the test; npos + 1 would be 0 and take the whole output for the last line.
        const auto lastLine = helpRun.out.rfind('\n', helpRun.out.size() - 2);
        ASSERT_NE(lastLine, std::string::npos);
        EXPECT_EQ(helpRun.out.substr(lastLine + 1), "Report bugs at: " CODON_BUG_URL_TEXT "\n");
        const auto versionRun = runProgram(folder.path(), version);
        EXPECT_EQ(versionRun.exitStatus, 0);
        // A search from the back that starts at position 0 can match only there, so a result of 0
        // means that the output begins with this text.
        EXPECT_EQ(versionRun.out.rfind("codon-garden " CODON_VERSION_TEXT "\nCopyright (C) ", 0), 0u)
            << versionRun.out;
        EXPECT_NE(versionRun.out.find("\nLicense: MIT License"), std::string::npos) << versionRun.out;
        // Must come before the subtraction below: with an output shorter than the warranty it
        // would wrap round to a huge position, and substr would throw.
        ASSERT_GE(versionRun.out.size(), warranty.size());
        EXPECT_EQ(versionRun.out.substr(versionRun.out.size() - warranty.size()), warranty);
    }
}

// Every help fits a terminal of 80 columns, with the last one left for the cursor.
TEST_F(CommandLine, EveryHelpLineFitsEightyColumns) {
    for (const char* command : {"", "score", "evolve", "search", "render", "plot", "extract"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> arguments;
        if (*command != '\0') arguments.push_back(command);
        arguments.push_back("--help");
        const auto run = runProgram(folder.path(), arguments);
        // An assertion, since the lines of a run that failed say nothing about the help.
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        std::istringstream lines(run.out);
        int number = 0;
        for (std::string line; std::getline(lines, line);) {
            ++number;
            // Bytes are counted, not columns, so a character that takes two bytes in UTF-8 counts
            // as two.
            EXPECT_LE(line.size(), 79u) << "line " << number << ": " << line;
        }
        // An empty output would pass the loop without a single check; six lines or more show that
        // there was a help to measure.
        EXPECT_GT(number, 5);
    }
}

// The rows run in order in one folder, so a file that one row leaves is there for the rows after
// it. Status 2 stands for a command line that is refused, 1 for one that is taken but whose work
// fails, as in the last row, where no gene has the name given.
TEST_F(CommandLine, EachCommandLineEndsWithItsStatusAndOutput) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        Expect out;
        Expect err;
    };
    // An Expect holds one text, so a command line whose message and hint are both wanted has two
    // rows, as frobnicate and --frob do. Of the shortened options, --head fits only --headless,
    // while --he also begins --help and is refused. Joined short options count like separate ones:
    // -qn5 gives the same "trials 5" as -n 5 -q. The text dump of g without --no-recovery is
    // allowed to write to standard error; the same row with that option is not.
    const std::vector<Case> cases = {
        // Help and version, alone, after options and after a command.
        {{"-h"}, 0, holds("Usage: codon-garden [OPTIONS]"), nothing()},
        {{"--headless", "--help"}, 0, holds("--text-dump FILE"), nothing()},
        {{"-V"}, 0, holds("codon-garden " CODON_VERSION_TEXT "\n"), nothing()},
        {{"--headless", "--version"}, 0, holds("MIT License"), nothing()},
        {{"render", "G.DNA", "-V"}, 0, holds("GNU Unifont"), nothing()},
        {{"score", "-h"}, 0, holds("Usage: codon-garden score"), nothing()},
        {{"evolve", "--help"}, 0, holds("--record[=LOG]"), nothing()},
        {{"render", "-h"}, 0, holds("--sheet LOG"), nothing()},
        {{"plot", "-h"}, 0, holds("--format FORMAT"), nothing()},
        {{"extract", "--help"}, 0, holds("--generation N"), nothing()},
        {{"search", "-h"}, 0, holds("-j, --jobs J"), nothing()},
        {{"extract", "K.DAT", "-V"}, 0, holds("codon-garden " CODON_VERSION_TEXT "\n"), nothing()},
        {{"evolve", "G.DNA", "-h"}, 0, holds("Usage: codon-garden evolve"), nothing()},
        // A long option shortened to a prefix that only it begins with, as GNU programs take it.
        {{"--head", "--no-rec", "-n", "1", "--text-d", "-", "g"}, 0, holds("GOD"), nothing()},
        {{"render", "G.DNA", "--out=g2.png", "--sc", "1"}, 0, nothing(), nothing()},
        {{"--he"}, 2, nothing(), holds("option --he is ambiguous: it may be --help or --headless")},
        {{"--head=1"}, 2, nothing(), holds("--headless takes no value")},
        // A mistyped command before that command's options is named as the mistake.
        {{"rendr", "G.DNA", "-o", "x.png"},
         2,
         nothing(),
         holds("unknown command rendr; did you mean render?")},
        {{"sarch", "--merge", "a"}, 2, nothing(), holds("unknown command sarch; did you mean search?")},
        // Unknown commands and options, with a hint.
        {{"frobnicate"}, 2, nothing(), holds("unknown command frobnicate")},
        {{"frobnicate"}, 2, nothing(), holds("write -- frobnicate")},
        {{"--headless", "evolve", "G.DNA"}, 2, nothing(), holds("the command evolve comes first")},
        {{"--frob"}, 2, nothing(), holds("unknown option --frob")},
        {{"--pase", "3"}, 2, nothing(), holds("unknown option --pase; did you mean --pace?")},
        {{"evolv", "G.DNA"}, 2, nothing(), holds("unknown command evolv; did you mean evolve?")},
        {{"evolve", "G.DNA", "--trails", "3"},
         2,
         nothing(),
         holds("unknown option --trails; did you mean --trials?")},
        {{"--frob"}, 2, nothing(), holds("Run 'codon-garden --help'")},
        {{"evolve", "G.DNA", "-x"}, 2, nothing(), holds("unknown option -x")},
        {{"render", "G.DNA", "-o", "g.png", "--frob=1"},
         2,
         nothing(),
         holds("Run 'codon-garden render --help' for more.")},
        {{"plot", "K.DAT", "-o", "p.svg", "--scale", "2"}, 2, nothing(), holds("unknown option --scale")},
        {{"score", "--bogus"}, 2, nothing(), holds("codon-garden score: unknown option --bogus")},
        {{"extract", "K.DAT", "--generation", "1", "-o", "X", "--frob"},
         2,
         nothing(),
         holds("codon-garden extract: unknown option --frob")},
        {{"--headless", "extract"}, 2, nothing(), holds("the command extract comes first")},
        {{"search", "G.DNA", "-n", "1", "--frob"}, 2, nothing(), holds("unknown option --frob")},
        // Values missing, malformed or attached where none is taken.
        {{"evolve", "G.DNA", "-n"}, 2, nothing(), holds("--trials needs a value")},
        {{"evolve", "G.DNA", "-n", "x"}, 2, nothing(), holds("--trials needs a whole number")},
        {{"evolve", "G.DNA", "--quiet=yes"}, 2, nothing(), holds("--quiet takes no value")},
        {{"evolve", "G.DNA", "--record="}, 2, nothing(), holds("--record= needs a value")},
        {{"--headless=1"}, 2, nothing(), holds("--headless takes no value")},
        {{"score", "-", "-"}, 2, nothing(), holds("standard input (-) can be read only once")},
        {{"score"}, 2, nothing(), holds("score needs a DNA file")},
        // Output names whose extension promises another format.
        {{"render", "G.DNA", "-o", "out.jpg"}, 2, nothing(), holds("'out.jpg' must end in .png")},
        {{"render", "--sheet", "K.DAT", "-o", "sheet.PNG.gif"}, 2, nothing(), holds("must end in .png")},
        {{"plot", "K.DAT", "-o", "p.svg", "--format", "png"}, 2, nothing(), holds("does not match")},
        {{"plot", "K.DAT", "-o", "-", "--format", "gif"}, 2, nothing(), holds("svg or png")},
        {{"--headless", "-n", "1", "--screenshot", "shot.jpg", "G"},
         2,
         nothing(),
         holds("'shot.jpg' must end in .png")},
        {{"--headless", "-n", "1", "--screenshot", "-", "--text-dump", "-", "G"},
         2,
         nothing(),
         holds("cannot both go to standard output")},
        // Short forms and runs that work.
        {{"evolve", "G.DNA", "-n", "5", "-q"}, 0, holds("trials 5"), nothing()},
        {{"evolve", "-qn5", "G.DNA"}, 0, holds("trials 5"), nothing()},
        {{"search", "G.DNA", "-qn5", "-j1", "-osearch"}, 0, anything(), nothing()},
        {{"score", "--", "G.DNA"}, 0, holds("G.DNA\t"), nothing()},
        {{"--headless", "-n", "1", "--text-dump", "-", "g"}, 0, holds("GOD"), anything()},
        {{"--headless", "--no-recovery", "-n", "1", "--text-dump", "-", "g"}, 0, holds("GOD"), nothing()},
        {{"--headless", "-n", "1", "--", "frobnicate"}, 1, anything(), holds("(ERR=53)")},
    };
    for (const Case& c : cases) {
        // Names the row in a failure, as the checks below are the same lines for the whole table.
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const auto run = runProgram(folder.path(), c.arguments);
        EXPECT_EQ(run.exitStatus, c.status) << run.err;
        check("stdout", run.out, c.out);
        check("stderr", run.err, c.err);
    }
    // A refused command line writes nothing.
    EXPECT_FALSE(std::filesystem::exists(folder / "out.jpg"));
    // Two rows name p.svg, one with an option plot does not know and one with a format that does
    // not match the name. Both are refused, so the file can exist only if a refusal came after the
    // writing had begun.
    EXPECT_FALSE(std::filesystem::exists(folder / "p.svg"));
    EXPECT_FALSE(std::filesystem::exists(folder / "shot.jpg"));
}

TEST_F(CommandLine, DashWritesPicturesAndTextToStandardOutput) {
    const struct {
        std::vector<std::string> arguments;
        std::string begins;
        // {-2, -2} marks a picture whose size is not checked: the loop compares sizes only when
        // the first number is above 0. The first two rows show the scale at work, 402 pixels a
        // side by default and 201 with --scale 1.
        std::pair<int, int> pngSize;  // {-1, -1} for text
    } cases[] = {
        {{"render", "G.DNA", "-o", "-"}, pngSignature, {402, 402}},
        {{"render", "G.DNA", "--scale", "1", "--output=-"}, pngSignature, {201, 201}},
        {{"render", "--sheet", "K.DAT", "-o", "-"}, pngSignature, {-2, -2}},
        {{"render", "--explain", "G.DNA", "-o", "-"}, pngSignature, {-2, -2}},
        {{"plot", "K.DAT", "-o", "-"}, "<?xml", {-1, -1}},
        {{"plot", "K.DAT", "-o", "-", "--format", "png"}, pngSignature, {960, 640}},
        {{"--headless", "--no-recovery", "-n", "2", "--screenshot", "-", "G"}, pngSignature, {640, 400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const auto run = runProgram(folder.path(), c.arguments);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.err, "");
        // substr cuts its count down to what is there, so an output that is too short or empty
        // fails the comparison and does not throw.
        EXPECT_EQ(run.out.substr(0, c.begins.size()), c.begins);
        if (c.pngSize.first > 0) {
            EXPECT_EQ(pngSize(run.out), c.pngSize);
        }
        EXPECT_FALSE(std::filesystem::exists(folder / "-")) << "a file named - was written";
    }
    // The same picture whether it goes to a file or to standard output.
    const auto toFile = runProgram(folder.path(), {"render", "G.DNA", "-og.png"});
    // Without a successful run there might be no g.png to read below.
    ASSERT_EQ(toFile.exitStatus, 0) << toFile.err;
    // The same command as the first row of the table, where its status has been checked.
    const auto toOutput = runProgram(folder.path(), {"render", "G.DNA", "-o", "-"});
    EXPECT_EQ(readBytes(folder / "g.png"), toOutput.out);
    // The text dump on standard output is the one written to a file.
    const auto dumped = runProgram(folder.path(), {"--headless", "-n", "3", "--text-dump", "-", "G"});
    // Two separate runs from the same gene with the same number of trials: their dumps can agree
    // only because evolution repeats itself exactly from the same start.
    const auto filed = runProgram(folder.path(), {"--headless", "-n", "3", "--text-dump", "d.txt", "G"});
    ASSERT_EQ(filed.exitStatus, 0) << filed.err;
    EXPECT_EQ(dumped.out, readBytes(folder / "d.txt"));
}

TEST_F(CommandLine, ScoreReadsAGeneFileFromStandardInput) {
    // Age and mother differ from those in G.DNA and only the DNA is the same, so equal results
    // show that the score depends on neither of the two.
    batchtest::writeBytes(folder / "input",
                          "AGE=3\r\nMOM=X\r\nDNA=" + std::string(batchtest::lively) + "\r\n");
    // The third argument names the file that the program gets as its standard input.
    const auto fromInput = runProgram(folder.path(), {"score", "-"}, (folder / "input").string());
    const auto fromFile = runProgram(folder.path(), {"score", "G.DNA"});
    ASSERT_EQ(fromInput.exitStatus, 0) << fromInput.err;
    // A line of the output begins with the name and a tab. Cutting the file's line at its first
    // tab and putting - before the rest gives the line wanted for standard input.
    ASSERT_EQ(fromFile.exitStatus, 0) << fromFile.err;
    // The same score and length, under the name -.
    EXPECT_EQ("-" + fromFile.out.substr(fromFile.out.find('\t')), fromInput.out);
    // Files, standard input and texts are scored in the order given.
    const auto mixed = runProgram(folder.path(), {"score", "G.DNA", "--dna", "GAG", "-", "G.DNA"},
                                  (folder / "input").string());
    EXPECT_EQ(mixed.exitStatus, 0) << mixed.err;
    const auto text = runProgram(folder.path(), {"score", "--dna", "GAG"});
    // The expected text is the outputs of the single runs put one after another. G.DNA is named
    // twice and must be scored twice, at both of its places, with no heading or total around the
    // lines.
    EXPECT_EQ(mixed.out, fromFile.out + text.out + fromInput.out + fromFile.out);
}

TEST_F(CommandLine, AGeneNamedLikeACommandIsStartedAfterTheEndOfOptions) {
    // The name is also that of a command. A command word after an option is refused in the table
    // above, as in "--headless extract"; here the -- makes it the name of a gene, found although
    // the file is written in upper case.
    batchtest::writeGene(folder / "SCORE.DNA", 0, "GOD", batchtest::lively);
    const auto started = runProgram(folder.path(),
                                    {"--headless", "-n", "1", "--text-dump", "-", "--", "score"});
    EXPECT_EQ(started.exitStatus, 0) << started.err;
    EXPECT_NE(started.out.find("SCORE"), std::string::npos) << started.out;
    // A lower-case word that names a gene file is that gene, not a mistyped command.
    batchtest::writeGene(folder / "sprout.dna", 0, "GOD", batchtest::lively);
    // No -- is given this time: the word is taken for a gene because its file is there. A word
    // like frobnicate, with neither a command nor a file behind it, is refused in the table with
    // status 2.
    const auto found = runProgram(folder.path(), {"--headless", "-n", "1", "--text-dump", "-", "sprout"});
    EXPECT_EQ(found.exitStatus, 0) << found.err;
    EXPECT_NE(found.out.find("SPROUT"), std::string::npos) << found.out;
}

}  // namespace
}  // namespace codon
