// Tests of `codon-garden search` as a user runs it: the same files whatever the number of jobs,
// each lineage the very run `evolve` makes of its start gene, shards merged into the whole
// search, folders that are refused, failed writes and signals, and its usage mistakes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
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
    // A map keyed by name makes two folders equal under == when they hold the same names with the
    // same bytes, whatever order the disk lists them in. Names with a leading dot are listed too,
    // so a lock or temporary file left behind would upset the counts the tests make.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files[entry.path().filename().string()] = readBytes(entry.path());
    }
    return files;
}

// The newline is dropped and a final one adds no empty line, so "a\nb\n" gives two entries and an
// empty text gives none. A table's size here is therefore its number of rows.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// What follows the last tab is added after the loop, so a line gives one field more than it has
// tabs, and empty cells keep their place. The tests index a table row as 0 lineage number, 1 start
// gene, 2 life, 3 length, 4 generation, 5 accepted trials, 6 gene file name.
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
    // GoogleTest builds a new fixture for each test, so a test starts with its own scratch folder
    // and never meets the results of another.
    void SetUp() override {
        fs::create_directories(folder / "home");
        ::setenv("HOME", (folder / "home").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (folder / "home" / "state").c_str(), 1);
        // The genes are copied beside the results so that the commands can name them without a
        // path. The gene name also becomes part of the output names the tests expect, such as
        // L0001-TOTEM.DNA.
        for (const char* gene : {"NUKL.DNA", "QUILT.DNA", "ROBOT.DNA", "SPROUT.DNA", "TOTEM.DNA"}) {
            fs::copy_file(fs::path(CODON_SOURCE_DIR) / "samples" / gene, folder / gene);
        }
    }

    ScratchFolder folder;
    // The order counts when these become arguments: a gene's position on the command line gives
    // its lineage number.
    const std::vector<std::string> bundled = {"NUKL.DNA", "QUILT.DNA", "ROBOT.DNA", "SPROUT.DNA",
                                              "TOTEM.DNA"};
};

TEST_F(SearchCommand, WritesTheSameFilesWhateverTheNumberOfJobs) {
    // Holds the files of the one-job run. It is empty only in the first round, which is how the
    // loop tells the reference run from the one to compare.
    std::map<std::string, std::string> first;
    for (const char* jobs : {"1", "8"}) {
        SCOPED_TRACE(jobs);
        std::vector<std::string> arguments = {"search"};
        arguments.insert(arguments.end(), bundled.begin(), bundled.end());
        const std::string out = std::string("out") + jobs;
        // Seven random genes join the five bundled ones, which gives the 12 lineages counted
        // below.
        arguments.insert(arguments.end(), {"--random", "7", "--length", "240", "--seed", "5",
                                           "--trials", "1500", "--jobs", jobs, "--out", out});
        const auto run = runProgram(folder.path(), arguments);
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.err, "") << "no progress line when standard error is no terminal";
        const auto files = folderFiles(folder / out);
        // A gene file per lineage, the table and the sheet.
        EXPECT_EQ(files.size(), 12u + 2u);
        // This must stop the test on failure, because the at() calls on the map throw for a name
        // that is not there.
        ASSERT_TRUE(files.count("lineages.tsv"));
        EXPECT_EQ(lines(files.at("lineages.tsv")).size(), 12u);
        EXPECT_EQ(batchtest::pngSize(files.at("best.png")).first > 0, true);
        if (first.empty()) {
            first = files;
        } else {
            // Compared inside EXPECT_TRUE so that a mismatch does not print whole binary files, as
            // EXPECT_EQ would.
            EXPECT_TRUE(files == first);
        }
    }
}

TEST_F(SearchCommand, EachLineageIsTheRunEvolveMakesOfItsStartGene) {
    // A bundled gene, and a random one written out as the gene file evolve reads.
    batchtest::writeGene(folder / "R1.DNA", 0, "GOD", randomGene(77, 1, 450));
    // Each case names one start gene in two ways: as the arguments that make search start from it,
    // and as the file evolve reads. In the second case seed 77, gene number 1 and length 450 are
    // the same values that made R1.DNA above.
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
        // The number of trials has to equal the one given to evolve below, or the two runs would
        // stop at different points.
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
        // The line evolve prints is rebuilt from the table's cells as text, without parsing them.
        // The table must therefore write its numbers, the life value included, exactly as evolve
        // does.
        const std::string expected = "trials 2500  accepted " + row[5] + "  generation " + row[4] +
                                     "  life " + row[2] + "  length " + row[3] + "\n";
        EXPECT_EQ(evolved.out, expected);
        // Both cases write to the same folder, and a search refuses one that already holds a
        // table, so the second case would fail without this.
        fs::remove_all(folder / "one");
    }
}

// The files of a search's result folder that a merge must reproduce: all but its shard tables.
std::map<std::string, std::string> resultFiles(const fs::path& folder) {
    auto files = folderFiles(folder);
    // The hyphen in the prefixes matters: lineages-2-of-3.tsv goes, while lineages.tsv and
    // best.png, which a merge has to reproduce, stay.
    std::erase_if(files, [](const auto& file) { return file.first.rfind("lineages-", 0) == 0 ||
                                                       file.first.rfind("best-", 0) == 0; });
    return files;
}

TEST_F(SearchCommand, MergedShardsAreTheWholeSearchByteForByte) {
    // The whole search and each shard get these same start genes and trials, so a lineage number
    // means the same run in all of them.
    std::vector<std::string> common = bundled;
    common.insert(common.end(), {"--random", "5", "--length", "200", "--trials", "1200"});
    std::vector<std::string> whole = {"search"};
    whole.insert(whole.end(), common.begin(), common.end());
    whole.insert(whole.end(), {"--out", "whole"});
    ASSERT_EQ(runProgram(folder.path(), whole).exitStatus, 0);
    // Shards sharing one folder, as a cluster's tasks sharing a results folder do, and shards in
    // folders of their own, as hosts return them.
    for (const char* shard : {"1/3", "2/3", "3/3"}) {
        // For shard 2/3 the folders are "spread" and "own2". The three shards can follow one
        // another into "spread" without --force, because each writes a table under its own name.
        for (const std::string& out : {std::string("spread"), "own" + std::string(1, shard[0])}) {
            std::vector<std::string> arguments = {"search"};
            arguments.insert(arguments.end(), common.begin(), common.end());
            arguments.insert(arguments.end(), {"--shard", shard, "--out", out, "--jobs", "2"});
            const auto run = runProgram(folder.path(), arguments);
            ASSERT_EQ(run.exitStatus, 0) << run.err;
        }
    }
    // Shard 2 of 3 holds lineages 2, 5, 8, under the line that says so.
    const auto shardTable = lines(readBytes(folder / "spread" / "lineages-2-of-3.tsv"));
    // One heading line and three rows: counting from 2 in steps of 3 up to 10 gives 2, 5 and 8.
    ASSERT_EQ(shardTable.size(), 4u);
    EXPECT_EQ(shardTable[0], "# shard 2 of 3: 3 lineages of 10");
    std::vector<std::string> numbers;
    for (std::size_t k = 1; k < shardTable.size(); ++k) numbers.push_back(fields(shardTable[k])[0]);
    // The rows need not come in order of lineage number. Sorting them as text is enough here,
    // since the numbers have a single digit.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<std::string>{"2", "5", "8"}));

    const auto expected = folderFiles(folder / "whole");
    // Ten gene files, the table and the sheet. This folder is read without the filter, so a stray
    // shard table in a whole search would show up as well.
    ASSERT_EQ(expected.size(), 12u);
    // The order of the cases adds a check: the first merge leaves a whole table in "spread", and
    // the second then reads that same folder, with the shard tables and the whole table side by
    // side.
    const struct {
        std::vector<std::string> arguments;
        std::string out;
    } merges[] = {
        {{"spread"}, "spread"},  // into the shards' own folder
        {{"spread"}, "merged"},
        {{"own1", "own2", "own3"}, "fromHosts"},
    };
    for (const auto& merge : merges) {
        SCOPED_TRACE(merge.out);
        std::vector<std::string> arguments = {"search", "--merge"};
        arguments.insert(arguments.end(), merge.arguments.begin(), merge.arguments.end());
        arguments.insert(arguments.end(), {"-o", merge.out});
        const auto run = runProgram(folder.path(), arguments);
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_NE(run.out.find("lineages 10"), std::string::npos) << run.out;
        EXPECT_TRUE(resultFiles(folder / merge.out) == expected);
    }
}

TEST_F(SearchCommand, MergeRefusesMissingOrUnfinishedShardsNamingTheLineages) {
    // Two genes and seven random ones make nine lineages, three to a shard.
    for (const char* shard : {"1/3", "2/3", "3/3"}) {
        const auto run = runProgram(folder.path(), {"search", "NUKL.DNA", "ROBOT.DNA", "--random", "7",
                                                    "--length", "100", "-n", "300", "--shard", shard,
                                                    "-o", "parts"});
        ASSERT_EQ(run.exitStatus, 0) << run.err;
    }
    // Shard 3 of 3 (lineages 3, 6, 9) lost one line, as a shard stopped part-way leaves it.
    const fs::path third = folder / "parts" / "lineages-3-of-3.tsv";
    auto table = lines(readBytes(third));
    ASSERT_EQ(table.size(), 4u);
    // Which lineage stands in the middle row depends on the results, so its number is read from
    // the row before the row is dropped. The heading still promises three lineages, which is what
    // lets the merge report 2 of 3.
    const std::string dropped = fields(table[2])[0];
    batchtest::writeBytes(third, table[0] + "\n" + table[1] + "\n" + table[3] + "\n");
    auto run = runProgram(folder.path(), {"search", "--merge", "parts", "-o", "merged"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find("shard 3 of 3 holds 2 of its 3 lineages"), std::string::npos) << run.err;
    // The newline after the number pins the end of the list: a further lineage reported as missing
    // would fail the match.
    EXPECT_NE(run.err.find("missing 1 of 9 lineages: " + dropped + "\n"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(folder / "merged" / "lineages.tsv"));

    fs::remove(third);
    // Only the tables are removed and the gene files stay, so the merge has to go by the tables.
    // Shard 1 still accounts for lineages 1, 4 and 7, which leaves the six named below.
    fs::remove(folder / "parts" / "lineages-2-of-3.tsv");
    run = runProgram(folder.path(), {"search", "--merge", "parts", "-o", "merged"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find("shard 2 of 3 is missing; shard 3 of 3 is missing; missing 6 of 9 "
                           "lineages: 2, 3, 5, 6, 8, 9\n"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(folder / "merged" / "lineages.tsv"));
}

TEST_F(SearchCommand, AFolderInUseOrHoldingATableIsRefused) {
    const std::vector<std::string> search = {"search", "NUKL.DNA", "ROBOT.DNA", "-n", "200", "-o", "out"};
    ASSERT_EQ(runProgram(folder.path(), search).exitStatus, 0);
    const std::string first = readBytes(folder / "out" / "lineages.tsv");

    auto run = runProgram(folder.path(), search);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find("out: already holds a table (lineages.tsv)"), std::string::npos) << run.err;
    // A shard may not write beside the whole table either.
    std::vector<std::string> shard = search;
    shard.insert(shard.end(), {"--shard", "1/2"});
    EXPECT_EQ(runProgram(folder.path(), shard).exitStatus, 1);

    std::vector<std::string> forced = {"search", "TOTEM.DNA", "-n", "200", "-o", "out", "--force"};
    run = runProgram(folder.path(), forced);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(readBytes(folder / "out" / "lineages.tsv"), first);
    // The earlier table had two rows, so a single row shows that --force replaces the table and
    // does not add to it.
    EXPECT_EQ(lines(readBytes(folder / "out" / "lineages.tsv")).size(), 1u);

    // Another search holding the folder's lock (as a running one does) keeps even --force out,
    // and the folder's files are not touched.
    const std::string held = readBytes(folder / "out" / "lineages.tsv");
    // A flock lock belongs to the open file description, so a lock taken here by the test
    // conflicts with the one the program asks for through its own open. O_CREAT covers the case
    // where no lock file is there after the earlier runs.
    const int lock = ::open((folder / "out" / ".codon-garden-search.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    // The shard arguments carry no --force and the folder holds a whole table, yet the message
    // expected is the one about the lock. The lock is therefore tested before the table.
    for (const auto& arguments : {forced, shard}) {
        run = runProgram(folder.path(), arguments);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_NE(run.err.find("out: the folder is in use by another search"), std::string::npos) << run.err;
    }
    ::close(lock);
    EXPECT_EQ(readBytes(folder / "out" / "lineages.tsv"), held);
}

TEST_F(SearchCommand, TwoSearchesStartedTogetherNeverMixTheirFiles) {
    // Whatever the timing, one search writes the folder and the other is refused before it
    // writes anything: the table names only the winner's genes.
    for (int attempt = 0; attempt < 5; ++attempt) {
        SCOPED_TRACE(attempt);
        // A new folder for each attempt: in a used one, the table left by the last winner would
        // have both searches refused.
        const std::string out = "both" + std::to_string(attempt);
        // A plain wait returns 0 however the background jobs ended, so the result of system() says
        // nothing about the searches. Each subshell writes its search's exit status to a file of
        // its own instead.
        const std::string command =
            "cd '" + folder.path().string() + "' && { ('" CODON_BINARY "' search NUKL.DNA QUILT.DNA -n 300 -o " +
            out + " >a.out 2>a.err; echo $? >a.status) & ('" CODON_BINARY "' search TOTEM.DNA ROBOT.DNA -n 300 -o " +
            out + " >b.out 2>b.err; echo $? >b.status) & wait; }";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const std::string a = readBytes(folder / "a.status");
        const std::string b = readBytes(folder / "b.status");
        // The loser ends with 1 on either path: it finds the lock held while the winner runs, or
        // finds the winner's table if it comes later.
        ASSERT_TRUE((a == "0\n" && b == "1\n") || (a == "1\n" && b == "0\n"))
            << a << b << readBytes(folder / "a.err") << readBytes(folder / "b.err");
        const bool aWon = a == "0\n";
        const std::vector<std::string> genes = aWon ? std::vector<std::string>{"NUKL.DNA", "QUILT.DNA"}
                                                    : std::vector<std::string>{"TOTEM.DNA", "ROBOT.DNA"};
        const auto table = lines(readBytes(folder / out / "lineages.tsv"));
        ASSERT_EQ(table.size(), 2u);
        auto files = folderFiles(folder / out);
        for (const auto& row : table) {
            const auto cells = fields(row);
            EXPECT_TRUE(cells[1] == genes[0] || cells[1] == genes[1]) << row;
            ASSERT_TRUE(files.count(cells[6])) << row;
        }
        // The loser's genes have other names, so one written before its refusal would raise this
        // count.
        EXPECT_EQ(files.size(), 4u) << "two genes, the table and the sheet";
    }
}

TEST_F(SearchCommand, TheTableListsOnlyTheGeneFilesWritten) {
    // A folder where lineage 2's gene file should go: that file cannot be written.
    fs::create_directories(folder / "out" / "L0002-QUILT.DNA");
    // The folder "out" already exists at this point, but it holds no table, so the search accepts
    // it without --force.
    const auto run = runProgram(folder.path(), {"search", "NUKL.DNA", "QUILT.DNA", "ROBOT.DNA", "-n",
                                                "300", "-o", "out"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find("L0002-QUILT.DNA"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("lineage 2 not tabled"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("lineages 2 of 3"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("1 gene files not written"), std::string::npos) << run.out;
    std::vector<std::string> tabled;
    for (const auto& row : lines(readBytes(folder / "out" / "lineages.tsv"))) {
        tabled.push_back(fields(row)[6]);
        // The obstacle is a folder, so a row naming L0002-QUILT.DNA would fail here even though
        // something of that name exists.
        EXPECT_TRUE(fs::is_regular_file(folder / "out" / tabled.back())) << row;
    }
    std::sort(tabled.begin(), tabled.end());
    EXPECT_EQ(tabled, (std::vector<std::string>{"L0001-NUKL.DNA", "L0003-ROBOT.DNA"}));
}

TEST_F(SearchCommand, EqualLifeValuesAreTabledByLineage) {
    // Two copies of one gene evolve alike; the lineage that finishes first must not matter.
    for (const char* name : {"A.DNA", "B.DNA", "C.DNA"}) fs::copy_file(folder / "ROBOT.DNA", folder / name);
    // With three jobs the copies can finish in any order, while one job gives the plain sequence
    // to match.
    for (const char* jobs : {"1", "3"}) {
        SCOPED_TRACE(jobs);
        const std::string out = std::string("ties") + jobs;
        // The names run backwards on purpose: C.DNA is lineage 1 and A.DNA lineage 3, so a tie
        // settled by name would put the rows in the wrong order.
        const auto run = runProgram(folder.path(), {"search", "C.DNA", "B.DNA", "A.DNA", "-n", "400",
                                                    "--jobs", jobs, "-o", out});
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        const auto table = lines(readBytes(folder / out / "lineages.tsv"));
        ASSERT_EQ(table.size(), 3u);
        for (std::size_t k = 0; k < 3; ++k) {
            const auto row = fields(table[k]);
            EXPECT_EQ(row[0], std::to_string(k + 1));
            // The order above says something about ties only while the life values are equal, so
            // that is checked too.
            EXPECT_EQ(row[2], fields(table[0])[2]) << "the copies' life values differ";
        }
    }
}

TEST_F(SearchCommand, EverySignalStopsTheSearchPromptlyWithItsStatus) {
    // Each status is 128 plus the signal's number, as shells report it: SIGINT is 2 and gives 130,
    // SIGTERM is 15 and gives 143.
    const struct {
        int number;
        int status;
    } signals[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}, {SIGQUIT, 131}};
    for (const auto& signal : signals) {
        SCOPED_TRACE(signal.number);
        const std::string out = "stopped" + std::to_string(signal.number);
        // A million lineages of one trial each keep the program writing small files long enough
        // for the signal to land among them. The lineage number in the file names is padded to
        // seven digits here, hence L0000010.
        batchtest::ChildProgram child(folder.path(), {"search", "--random", "1000000", "--length", "10",
                                                      "-n", "1", "-o", out});
        // Stopped while gene files are being written: polled, with a deadline.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!fs::exists(folder / out / "L0000010-R10.DNA") && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The loop also ends at its deadline, so the file is looked for once more. Without this a
        // slow start would be taken for a fault in handling the signal.
        ASSERT_TRUE(fs::exists(folder / out / "L0000010-R10.DNA")) << "no gene file came";
        child.signal(signal.number);
        const auto ended = child.waitWithin(std::chrono::seconds(20));
        ASSERT_TRUE(ended.has_value()) << "still running 20 s after the signal";
        EXPECT_EQ(*ended, signal.status) << child.err();
        // Every gene file is tabled and every tabled one is whole.
        const auto table = lines(readBytes(folder / out / "lineages.tsv"));
        auto files = folderFiles(folder / out);
        // What remains after taking out the table and the sheet is the gene files. Erasing a name
        // that is absent does nothing, so the sheet is not required here.
        files.erase("lineages.tsv");
        files.erase("best.png");
        // Equal counts, together with the check below that each row's file exists, leave no room
        // for a gene file without a row as long as no file is tabled twice.
        EXPECT_EQ(files.size(), table.size());
        for (const auto& row : table) {
            const auto cells = fields(row);
            ASSERT_TRUE(files.count(cells[6])) << row;
            const std::string& gene = files.at(cells[6]);
            const auto dna = gene.find("\r\nDNA=");
            ASSERT_NE(dna, std::string::npos) << cells[6];
            // The 8 is the six characters of "\r\nDNA=" and the two of the closing line break. For
            // a gene of 10 bases, 18 characters follow from the match on, and 18 - 8 = 10. A file
            // cut short gives less than the length in its row.
            EXPECT_EQ(gene.size() - dna - 8, std::stoul(cells[3])) << cells[6];
            EXPECT_EQ(gene.substr(gene.size() - 2), "\r\n") << cells[6];
        }
        // Fewer rows than lineages shows that the signal cut the search short and it did not
        // simply finish.
        EXPECT_LT(table.size(), 1'000'000u);
    }
}

TEST_F(SearchCommand, RefusesMalformedOptionsAndUnreadableGenes) {
    // Mistakes in the command line itself end with status 2, and a gene file that cannot be read
    // ends with 1. The values sit just outside their limits where they can: shards 0 and 4 of 3,
    // and a seed of 2^64, one more than 64 bits hold.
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
    // Only the last case names this folder. Its first gene is readable and its second is missing,
    // so the absence of the folder shows that the genes are read before anything is created.
    EXPECT_FALSE(fs::exists(folder / "never"));
}

}  // namespace
}  // namespace codon
