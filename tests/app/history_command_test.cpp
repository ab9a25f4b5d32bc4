// Tests of `evolve --history` and `codon-garden history`, run as a program: the export equals
// the record log the same run wrote, the summary tells the run, and what is not a whole history
// is refused in words.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "genefile/record_log_reader.h"
#include "support/program_run.h"

namespace codon {
namespace {

namespace fs = std::filesystem;

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class HistoryCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "codon-history-command-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        for (const char* gene : {"NUKL.DNA", "TOTEM.DNA"}) {
            fs::copy_file(fs::path(CODON_SOURCE_DIR) / "samples" / gene, folder_ / gene);
        }
    }
    void TearDown() override { fs::remove_all(folder_); }

    struct Result {
        int status = -1;
        std::string out, err;
    };
    // The program in the scratch folder, with its home there; the arguments are words apart.
    Result run(const std::string& arguments) {
        std::vector<std::string> words;
        std::istringstream split(arguments);
        for (std::string word; split >> word;) words.push_back(word);
        testsupport::ChildProgram child(folder_, words);
        const int status = child.wait();
        return Result{status < 1000 ? status : -1, child.out(), child.err()};
    }

    fs::path folder_;
};

TEST_F(HistoryCommandTest, TheExportOfARunEqualsItsRecordLogByteForByte) {
    struct Case {
        const char* evolve;
    };
    const Case cases[] = {
        {"evolve NUKL.DNA -n 3000 -q"},
        {"evolve TOTEM.DNA -n 2500 -q --random-state 4660"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.evolve);
        const Result evolved = run(std::string(c.evolve) + " --record=RUN.DAT --history RUN.HISTORY");
        ASSERT_EQ(evolved.status, 0) << evolved.err;
        const Result exported = run("history export RUN.HISTORY -o EXPORT.DAT");
        ASSERT_EQ(exported.status, 0) << exported.err;
        EXPECT_EQ(exported.err, "");
        EXPECT_EQ(readWhole(folder_ / "EXPORT.DAT"), readWhole(folder_ / "RUN.DAT"));

        const RecordLogContents log = readRecordLog(folder_ / "RUN.DAT");
        const std::size_t from = log.individuals.size() / 2;
        const Result part = run("history export RUN.HISTORY --from " + std::to_string(from) + " --to " +
                                std::to_string(from + 2) + " -o PART.DAT");
        ASSERT_EQ(part.status, 0) << part.err;
        const RecordLogContents partLog = readRecordLog(folder_ / "PART.DAT");
        ASSERT_EQ(partLog.individuals.size(), 3u);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(partLog.individuals[k].dna, log.individuals[from - 1 + k].dna);
            EXPECT_EQ(partLog.individuals[k].birthGeneration,
                      log.individuals[from - 1 + k].birthGeneration);
        }
    }
}

// The interactive program's history against its own record log: plain, branched, bred (picks,
// broods passed over, a branch while breeding) and saved runs, headless from key scripts.
TEST_F(HistoryCommandTest, AnInteractiveRunsExportEqualsItsRecordLogBredAndBranched) {
    struct Case {
        const char* what;
        const char* gene;
        const char* script;
        const char* options;
        // An undo's return to an earlier reference is an individual of the lineage that made no
        // record line, so the history's numbers then run ahead of the log's.
        bool numbersAsTheLog = true;
    };
    const Case cases[] = {
        {"plain", "NUKL", "1 K\n", "-n 3000"},
        {"branched back twice", "NUKL", "1 K\n900 BRANCH 40\n1800 BRANCH 300\n", "-n 3000"},
        {"a new future, then a replay of it", "NUKL", "1 K\n900 BRANCH-NEW 40\n1800 BRANCH 300\n",
         "-n 3000"},
        {"bred: picks, a brood passed over, breeding left", "NUKL",
         "1 K\n300 BREED\n300 PICK 3\n300 PICK 1\n300 AGAIN\n300 PICK 9\n300 BREED\n", "-n 2500 --brood 9"},
        {"a branch while breeding, a save", "NUKL",
         "1 K\n400 BREED\n400 PICK 2\n400 BRANCH 10\n400 PICK 4\n400 BREED\n900 SAVE-AS 12 KEPT\n",
         "-n 2000 --brood 4"},
        {"picks taken back by undo, a tile kept", "NUKL",
         "1 K\n40 BREED\n40 PICK 2\n40 AGAIN\n40 PICK 9\n40 KEEP 4\n40 PICK 3\n40 UNDO\n40 PICK 1\n40 UNDO 2\n"
         "40 PICK 5\n40 BREED\n",
         "-n 2000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(folder_ / "KIROKU.DAT");
        std::ofstream(folder_ / "run.keys") << c.script;
        const Result ran = run(std::string("--headless --mute --no-recovery --keys run.keys ") + c.options +
                               " --history RUN.HISTORY " + c.gene + ".DNA");
        ASSERT_EQ(ran.status, 0) << ran.err;
        const Result exported = run("history export RUN.HISTORY -o EXPORT.DAT");
        ASSERT_EQ(exported.status, 0) << exported.err;
        EXPECT_EQ(readWhole(folder_ / "EXPORT.DAT"), readWhole(folder_ / "KIROKU.DAT"));
        if (!c.numbersAsTheLog) continue;
        // Every individual on its own, from its checkpoint, equals its record.
        const RecordLogContents log = readRecordLog(folder_ / "KIROKU.DAT");
        ASSERT_GT(log.individuals.size(), 20u);
        for (const std::size_t k : {std::size_t{1}, log.individuals.size() / 3, log.individuals.size() / 2,
                                    log.individuals.size()}) {
            const Result one = run("history export RUN.HISTORY --from " + std::to_string(k) + " --to " +
                                   std::to_string(k) + " -o ONE.DAT");
            ASSERT_EQ(one.status, 0) << one.err;
            const RecordLogContents single = readRecordLog(folder_ / "ONE.DAT");
            ASSERT_EQ(single.individuals.size(), 1u);
            EXPECT_EQ(single.individuals[0].dna, log.individuals[k - 1].dna) << "individual " << k;
            EXPECT_EQ(single.individuals[0].birthGeneration, log.individuals[k - 1].birthGeneration);
        }
    }
}

// extract takes a history where it takes a record log: the same individual, the same note when
// a branch repeated the generation, the same refusal of a generation nobody was born at.
TEST_F(HistoryCommandTest, ExtractFromAHistoryIsExtractFromTheRecordLog) {
    std::ofstream(folder_ / "run.keys") << "1 K\n900 BRANCH 40\n";
    const Result ran = run(
        "--headless --mute --no-recovery --keys run.keys -n 2500 --history RUN.HISTORY NUKL.DNA");
    ASSERT_EQ(ran.status, 0) << ran.err;
    const RecordLogContents log = readRecordLog(folder_ / "KIROKU.DAT");
    ASSERT_GT(log.individuals.size(), 100u);
    // A generation born twice (once before the branch back, once after), one born once late in
    // the run, the first, and one nobody was born at.
    std::map<std::int32_t, int> births;
    for (const LoggedIndividual& individual : log.individuals) ++births[individual.birthGeneration];
    std::vector<std::int32_t> generations{log.individuals.front().birthGeneration,
                                          log.individuals.back().birthGeneration};
    const auto twice = std::find_if(births.begin(), births.end(),
                                    [](const auto& b) { return b.second > 1; });
    ASSERT_NE(twice, births.end()) << "the branch back must repeat a generation";
    generations.push_back(twice->first);
    std::int32_t nobody = 1;
    while (births.count(nobody) > 0) ++nobody;
    generations.push_back(nobody);
    for (const std::int32_t generation : generations) {
        SCOPED_TRACE(generation);
        const std::string g = std::to_string(generation);
        fs::remove(folder_ / "FROMLOG.DNA");
        fs::remove(folder_ / "FROMHISTORY.DNA");
        const Result fromLog = run("extract KIROKU.DAT --generation " + g + " -o FROMLOG");
        const Result fromHistory = run("extract RUN.HISTORY --generation " + g + " -o FROMHISTORY");
        EXPECT_EQ(fromHistory.status, fromLog.status) << fromHistory.err;
        if (fromLog.status != 0) {
            EXPECT_NE(fromHistory.err.find("no individual born at generation " + g), std::string::npos)
                << fromHistory.err;
            continue;
        }
        EXPECT_EQ(fromHistory.err, fromLog.err);
        // The same gene file but for the generator's state the history knows and a log does not.
        std::string fromHistoryFile = readWhole(folder_ / "FROMHISTORY.DNA");
        const std::size_t rnd = fromHistoryFile.find("RND=");
        ASSERT_NE(rnd, std::string::npos);
        EXPECT_EQ(fromHistoryFile.substr(0, rnd), readWhole(folder_ / "FROMLOG.DNA"));
    }
}

TEST_F(HistoryCommandTest, TheSummaryTellsTheGeneTheTrialsAndTheIndividuals) {
    ASSERT_EQ(run("evolve NUKL.DNA -n 3000 -q --record=RUN.DAT --history RUN.HISTORY").status, 0);
    const RecordLogContents log = readRecordLog(folder_ / "RUN.DAT");
    const Result summary = run("history RUN.HISTORY");
    ASSERT_EQ(summary.status, 0) << summary.err;
    EXPECT_NE(summary.out.find("gene         NUKL (parent GOD), born at generation 0, life 1622"),
              std::string::npos)
        << summary.out;
    EXPECT_NE(summary.out.find("trials       3000\n"), std::string::npos) << summary.out;
    EXPECT_NE(summary.out.find("individuals  " + std::to_string(log.individuals.size() + 1) + " "),
              std::string::npos)
        << summary.out;
    char lastLife[32];
    std::snprintf(lastLife, sizeof lastLife, "at the end %.0f",
                  static_cast<double>(log.individuals.back().lifeValue));
    EXPECT_NE(summary.out.find(lastLife), std::string::npos) << summary.out;

    // A run killed in the middle of a block's write: the summary says what was left out.
    fs::resize_file(folder_ / "RUN.HISTORY", fs::file_size(folder_ / "RUN.HISTORY") - 3);
    const Result cut = run("history RUN.HISTORY");
    EXPECT_EQ(cut.status, 0) << cut.err;
    EXPECT_NE(cut.out.find("did not finish writing"), std::string::npos) << cut.out;
}

TEST_F(HistoryCommandTest, WhatCannotBeReadOrDoesNotExistIsRefusedInWords) {
    ASSERT_EQ(run("evolve NUKL.DNA -n 500 -q --history RUN.HISTORY").status, 0);
    struct Case {
        const char* arguments;
        int status;
        const char* words;
    };
    const Case cases[] = {
        {"history NUKL.DNA", 1, "NUKL.DNA: not a history file"},
        {"history NOSUCH.HISTORY", 1, "NOSUCH.HISTORY: cannot open the history file"},
        {"history export RUN.HISTORY --from 999999 -o OUT.DAT", 1, "no individual 999999 in the history"},
        {"history export RUN.HISTORY -o RUN.HISTORY", 1, "RUN.HISTORY"},
        {"history export RUN.HISTORY", 2, "history export needs -o LOG"},
        {"history export RUN.HISTORY --from 0 -o OUT.DAT", 2, "--from"},
        {"history export RUN.HISTORY --from 5 --to 4 -o OUT.DAT", 2, "--to must not be before --from"},
        {"history", 2, "history needs a history file"},
        {"evolve NUKL.DNA -n 5 -q --history NUKL.DNA", 1, "is the gene file being read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Result result = run(c.arguments);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_NE(result.err.find(c.words), std::string::npos) << result.err;
        EXPECT_EQ(result.err.rfind("codon-garden ", 0), 0u) << result.err;
    }
    // Nothing refused wrote its output, and the history and gene are as they were.
    EXPECT_FALSE(fs::exists(folder_ / "OUT.DAT"));
    EXPECT_EQ(run("history RUN.HISTORY").status, 0);
    EXPECT_EQ(readWhole(folder_ / "NUKL.DNA"), readWhole(fs::path(CODON_SOURCE_DIR) / "samples/NUKL.DNA"));
}

TEST_F(HistoryCommandTest, AHistoryThatCannotBeWrittenEndsTheRunWithStatusOne) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const Result result = run("evolve NUKL.DNA -n 200 -q --history /dev/full");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("/dev/full"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace codon
