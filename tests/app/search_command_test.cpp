// Tests of `codon-garden search` as a user runs it: the same files whatever the number of jobs,
// each lineage the very run `evolve` makes of its start gene, shards whose tables make the whole
// table, and its usage mistakes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_test_support.h"
#include "batch/random_genes.h"

namespace codon {
namespace {

namespace fs = std::filesystem;
using batchtest::readBytes;
using batchtest::runProgram;
using batchtest::ScratchFolder;

// Every file of a folder by name, with its bytes.
std::map<std::string, std::string> folderFiles(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files[entry.path().filename().string()] = readBytes(entry.path());
    }
    return files;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> result;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
        result.push_back(line.substr(start, tab - start));
    }
    result.push_back(line.substr(start));
    return result;
}

// The runs keep nothing outside their folder; HOME and XDG_STATE_HOME point into it all the
// same, so that nothing a run might keep there could land in the user's own.
class SearchCommand : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(folder / "home");
        ::setenv("HOME", (folder / "home").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (folder / "home" / "state").c_str(), 1);
        for (const char* gene : {"NUKL.DNA", "QUILT.DNA", "ROBOT.DNA", "SPROUT.DNA", "TOTEM.DNA"}) {
            fs::copy_file(fs::path(CODON_SOURCE_DIR) / "samples" / gene, folder / gene);
        }
    }

    ScratchFolder folder;
    const std::vector<std::string> bundled = {"NUKL.DNA", "QUILT.DNA", "ROBOT.DNA", "SPROUT.DNA",
                                              "TOTEM.DNA"};
};

TEST_F(SearchCommand, WritesTheSameFilesWhateverTheNumberOfJobs) {
    std::map<std::string, std::string> first;
    for (const char* jobs : {"1", "8"}) {
        SCOPED_TRACE(jobs);
        std::vector<std::string> arguments = {"search"};
        arguments.insert(arguments.end(), bundled.begin(), bundled.end());
        const std::string out = std::string("out") + jobs;
        arguments.insert(arguments.end(), {"--random", "7", "--length", "240", "--seed", "5",
                                           "--trials", "1500", "--jobs", jobs, "--out", out});
        const auto run = runProgram(folder.path(), arguments);
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.err, "") << "no progress line when standard error is no terminal";
        const auto files = folderFiles(folder / out);
        // A gene file per lineage, the table and the sheet.
        EXPECT_EQ(files.size(), 12u + 2u);
        ASSERT_TRUE(files.count("lineages.tsv"));
        EXPECT_EQ(lines(files.at("lineages.tsv")).size(), 12u);
        EXPECT_EQ(batchtest::pngSize(files.at("best.png")).first > 0, true);
        if (first.empty()) {
            first = files;
        } else {
            EXPECT_TRUE(files == first);
        }
    }
}

TEST_F(SearchCommand, EachLineageIsTheRunEvolveMakesOfItsStartGene) {
    // A bundled gene, and a random one written out as the gene file evolve reads.
    batchtest::writeGene(folder / "R1.DNA", 0, "GOD", randomGene(77, 1, 450));
    const struct {
        std::vector<std::string> searchStart;
        std::string geneFile;
        std::string lineageFile;
    } cases[] = {
        {{"TOTEM.DNA"}, "TOTEM.DNA", "L0001-TOTEM.DNA"},
        {{"--random", "1", "--length", "450", "--seed", "77"}, "R1.DNA", "L0001-R1.DNA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.geneFile);
        std::vector<std::string> arguments = {"search"};
        arguments.insert(arguments.end(), c.searchStart.begin(), c.searchStart.end());
        arguments.insert(arguments.end(), {"--trials", "2500", "--out", "one"});
        const auto searched = runProgram(folder.path(), arguments);
        ASSERT_EQ(searched.exitStatus, 0) << searched.err;
        const auto evolved = runProgram(
            folder.path(), {"evolve", c.geneFile, "--trials", "2500", "--save", "EVOLVED"});
        ASSERT_EQ(evolved.exitStatus, 0) << evolved.err;

        EXPECT_EQ(readBytes(folder / "one" / c.lineageFile), readBytes(folder / "EVOLVED.DNA"));
        // "trials 2500  accepted A  generation G  life V  length L"
        const auto table = lines(readBytes(folder / "one" / "lineages.tsv"));
        ASSERT_EQ(table.size(), 1u);
        const auto row = fields(table[0]);
        ASSERT_EQ(row.size(), 7u);
        const std::string expected = "trials 2500  accepted " + row[5] + "  generation " + row[4] +
                                     "  life " + row[2] + "  length " + row[3] + "\n";
        EXPECT_EQ(evolved.out, expected);
        fs::remove_all(folder / "one");
    }
}

TEST_F(SearchCommand, ShardTablesSortedTogetherAreTheWholeTable) {
    std::vector<std::string> common = bundled;
    common.insert(common.end(), {"--random", "5", "--length", "200", "--trials", "1200"});
    std::vector<std::string> whole = {"search"};
    whole.insert(whole.end(), common.begin(), common.end());
    whole.insert(whole.end(), {"--out", "whole"});
    ASSERT_EQ(runProgram(folder.path(), whole).exitStatus, 0);
    for (const char* shard : {"1/3", "2/3", "3/3"}) {
        std::vector<std::string> arguments = {"search"};
        arguments.insert(arguments.end(), common.begin(), common.end());
        arguments.insert(arguments.end(), {"--shard", shard, "--out", "spread", "--jobs", "2"});
        const auto run = runProgram(folder.path(), arguments);
        ASSERT_EQ(run.exitStatus, 0) << run.err;
    }
    // Shard 2 of 3 holds lineages 2, 5, 8.
    std::vector<std::string> numbers;
    for (const auto& line : lines(readBytes(folder / "spread" / "lineages-2-of-3.tsv"))) {
        numbers.push_back(fields(line)[0]);
    }
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<std::string>{"2", "5", "8"}));

    // The command the usage text gives.
    const std::string command = "cd '" + folder.path().string() +
                                "' && cat spread/lineages-*-of-3.tsv | LC_ALL=C sort -t \"$(printf "
                                "'\\t')\" -k3,3nr -k1,1n > merged.tsv";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readBytes(folder / "merged.tsv"), readBytes(folder / "whole" / "lineages.tsv"));
    // And the same genes.
    auto spread = folderFiles(folder / "spread");
    auto all = folderFiles(folder / "whole");
    for (auto* files : {&spread, &all}) {
        std::erase_if(*files, [](const auto& file) { return file.first.find(".DNA") == std::string::npos; });
    }
    EXPECT_EQ(spread.size(), 10u);
    EXPECT_TRUE(spread == all);
}

TEST_F(SearchCommand, RefusesMalformedOptionsAndUnreadableGenes) {
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    } cases[] = {
        {{"NUKL.DNA"}, 2, "search needs --trials"},
        {{"--trials", "10"}, 2, "search needs gene files or --random N"},
        {{"NUKL.DNA", "--trials", "10", "--shard", "0/3"}, 2, "--shard"},
        {{"NUKL.DNA", "--trials", "10", "--shard", "4/3"}, 2, "--shard"},
        {{"NUKL.DNA", "--trials", "10", "--shard", "2"}, 2, "--shard needs I/N"},
        {{"NUKL.DNA", "--trials", "10", "--jobs", "0"}, 2, "--jobs"},
        {{"NUKL.DNA", "--trials", "10", "--seed", "18446744073709551616"}, 2, "--seed"},
        {{"NUKL.DNA", "--trials", "10", "--length", "40000", "--random", "1"}, 2, "--length"},
        {{"NUKL.DNA", "--trials", "10", "--colour"}, 2, "unknown option --colour"},
        {{"NUKL.DNA", "MISSING.DNA", "--trials", "10", "--out", "never"}, 1, "MISSING.DNA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> arguments = {"search"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const auto run = runProgram(folder.path(), arguments);
        EXPECT_EQ(run.exitStatus, c.status);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(fs::exists(folder / "never"));
}

}  // namespace
}  // namespace codon
