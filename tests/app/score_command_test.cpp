// Tests of `codon-garden score`, run as a program: one line per gene, messages for unreadable
// files on standard error, and the exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "expression/expression.h"
#include "genefile/dna_file.h"
#include "genefile/gene_record.h"
#include "lifevalue/life_value.h"
#include "support/program_run.h"

namespace codon {
namespace {

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

class ScoreCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/codon-score-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Runs `codon-garden score` with these arguments in the scratch folder, its output streams
    // caught in files.
    RunResult run(const std::vector<std::string>& arguments) {
        std::vector<std::string> words{"score"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        testsupport::ChildProgram child(folder_, words);
        RunResult result;
        const int status = child.wait();
        result.status = status < 1000 ? status : -1;
        result.out = child.out();
        result.err = child.err();
        return result;
    }

    fs::path write(const std::string& name, const std::string& bytes) {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    static std::string line(const std::string& name, const std::string& dna) {
        const float lifeValue = lifeValueOfRects(clippedCreatureRects(dna));
        return name + "\t" + std::to_string(static_cast<int>(lifeValue)) + "\t" +
               std::to_string(dna.size()) + "\n";
    }

    fs::path folder_;
};

std::vector<fs::path> samplePaths() {
    std::vector<fs::path> paths;
    for (const auto& entry : fs::directory_iterator(CODON_SOURCE_DIR "/samples")) {
        paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST_F(ScoreCommandTest, PrintsNameLifeValueAndLengthOfEachBundledGene) {
    std::vector<std::string> arguments;
    std::string expected;
    for (const fs::path& path : samplePaths()) {
        arguments.push_back(path.string());
        GeneRecord record;
        readGeneFile(path, record);
        expected += line(path.string(), record.dna);
        EXPECT_GT(lifeValueOfRects(clippedCreatureRects(record.dna)), 0) << path;
    }
    const RunResult result = run(arguments);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(result.err, "");
}

TEST_F(ScoreCommandTest, ScoresDnaGivenOnTheCommandLine) {
    GeneRecord record;
    readGeneFile(CODON_SOURCE_DIR "/samples/NUKL.DNA", record);
    const std::string& creature = record.dna;
    const struct {
        std::vector<std::string> arguments;
        std::string out;
    } cases[] = {
        {{"--dna", "GAG"}, "-\t0\t3\n"},
        {{"--dna", ""}, "-\t0\t0\n"},
        {{"--dna", creature}, line("-", creature)},
        {{"--dna", "GAG", "--dna", creature}, "-\t0\t3\n" + line("-", creature)},
    };
    for (const auto& c : cases) {
        const RunResult result = run(c.arguments);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
    }
}

TEST_F(ScoreCommandTest, UnreadableFilesAreReportedAndTheOthersStillScored) {
    const fs::path missing = folder_ / "missing.DNA";
    const fs::path empty = write("empty.dna", "");
    const fs::path noFolder = folder_ / "nowhere" / "X.DNA";
    write("lower case.dna", "AGE= 5 \r\nDNA=gagccc\r\n");

    // A relative path, read from the current folder exactly as given: neither upper-cased nor
    // given ".DNA". The reader upper-cases the DNA line itself.
    const RunResult result = run({missing.string(), "lower case.dna", empty.string(), noFolder.string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, line("lower case.dna", "GAGCCC"));
    EXPECT_EQ(result.err, "codon-garden score: " + missing.string() +
                              ": no such file (ERR=53)\n"
                              "codon-garden score: " +
                              empty.string() +
                              ": the file ends too soon (ERR=62)\n"
                              "codon-garden score: " +
                              noFolder.string() + ": no such folder (ERR=76)\n");
}

TEST_F(ScoreCommandTest, AfterADoubleDashEveryArgumentIsAFile) {
    write("-odd.DNA", "DNA=GAG\r\n");
    write("--dna", "DNA=CCC\r\n");
    const RunResult result = run({"--", "-odd.DNA", "--dna"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, line("-odd.DNA", "GAG") + line("--dna", "CCC"));
}

TEST_F(ScoreCommandTest, UsageMistakesAndHelp) {
    const struct {
        std::vector<std::string> arguments;
        int status;
        bool usageOnStdout;
        bool usageOnStderr;
    } cases[] = {
        {{}, 2, false, true},
        {{"--help"}, 0, true, false},
        {{"--dna"}, 2, false, true},
        {{"--frobnicate", "X.DNA"}, 2, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? "no arguments" : c.arguments.front());
        const RunResult result = run(c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out.rfind("Usage: codon-garden score", 0) == 0, c.usageOnStdout) << result.out;
        EXPECT_EQ(result.err.find("Usage: codon-garden score") != std::string::npos, c.usageOnStderr)
            << result.err;
    }
}

}  // namespace
}  // namespace codon

namespace codon {
namespace {

// Genes drawn by hand, their samples worked out from the rectangles their codons fill.
TEST_F(ScoreCommandTest, TermsOfHandMadeGenes) {
    const struct {
        const char* dna;
        const char* columns;  // life value, length, blockTerm, symmetryTerm, border
        const char* why;
    } cases[] = {
        {"", "0\t0\t0\t0\t0", "nothing drawn: every block of one colour, no coloured sample"},
        // TGG (34, 204 degrees, magenta) fills (0, 0)-(-15.5, -6.9) over sample (7, 7); AAA
        // brings the pen home; AGA (4, 24 degrees, magenta) fills (0, 0)-(17.4, 7.7) over
        // sample (8, 8). Both lie in block (2, 2), two magenta among fourteen background:
        // 256 - (14^2 + 2^2) = 56. They share a mirror group: (2 * 2)^2 = 16.
        {"TGGAAAAGA", "72\t9\t56\t16\t0", "a mirror pair in one block of two colours"},
        // CGC (52, 312 degrees, magenta) twice: (0, 0)-(17.4, -19.3) over samples (8, 6) and
        // (8, 7), then (17.4, -19.3)-(52.2, -58.0) over samples i 9-11, j 3-5. Blocks (2, 0),
        // (2, 1), (2, 2), (3, 0), (3, 1) hold 1, 4, 2, 3 and 9 of them: 30 + 96 + 56 + 78 + 126;
        // each of the 11 is alone in its mirror group: 11 x 4.
        {"CGCCGC", "430\t6\t386\t44\t0", "a block of nine magenta and seven background"},
        // The mirror pair, then CCC (60, along x) three times from the origin: the third bar
        // runs from x = 92 past the edge. The terms are what the samples would have scored.
        {"TGGAAAAGAAAACCCCCCCCC", "0\t21\t56\t16\t1", "the border reached after a scoring drawing"},
        {"CCCCCCCCC", "0\t9\t0\t0\t1", "a bar along y = 0 to the border, over no sample"},
    };
    for (const auto& c : cases) {
        const RunResult result = run({"--terms", "--dna", c.dna});
        EXPECT_EQ(result.status, 0) << c.why;
        EXPECT_EQ(result.out, std::string("-\t") + c.columns + "\n") << c.why;
    }
}

TEST_F(ScoreCommandTest, TermsAddUpToTheLifeValueOfEveryBundledGene) {
    std::vector<std::string> arguments{"--terms"};
    for (const fs::path& path : samplePaths()) arguments.push_back(path.string());
    const RunResult result = run(arguments);
    ASSERT_EQ(result.status, 0);
    std::istringstream lines(result.out);
    std::string name;
    long lifeValue = 0, length = 0, blockTerm = 0, symmetryTerm = 0, border = 0;
    int count = 0;
    while (std::getline(lines, name, '\t') &&
           lines >> lifeValue >> length >> blockTerm >> symmetryTerm >> border) {
        lines.ignore(1);
        EXPECT_EQ(border, 0) << name;
        EXPECT_EQ(blockTerm + symmetryTerm, lifeValue) << name;
        EXPECT_GT(blockTerm, 0) << name;
        EXPECT_GT(symmetryTerm, 0) << name;
        ++count;
    }
    EXPECT_EQ(count, static_cast<int>(samplePaths().size()));
}

TEST_F(ScoreCommandTest, TermsNeedAGene) {
    const RunResult result = run({"--terms"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("--terms needs a gene"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace codon
