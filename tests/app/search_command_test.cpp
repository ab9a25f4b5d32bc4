// Tests of `codon-garden search` as a user runs it: the same files whatever the number of jobs,
// each lineage the very run `evolve` makes of its start gene, shards merged into the whole
// search, folders that are refused, failed writes and signals, and its usage mistakes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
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

// Every file of a folder by name, with its bytes; a folder in it as "<folder>", so that one
// left behind is seen too.
std::map<std::string, std::string> folderFiles(const fs::path& folder) {
    // The map sorts by name, so two folders compare equal exactly when they hold the same names
    // with the same bytes, in whatever order the disk lists them.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // A folder's contents are not looked into: two folders of one name count as equal whatever
        // they hold. A test that puts a folder in place on purpose has to erase or check that
        // entry itself.
        files[entry.path().filename().string()] = entry.is_directory() ? "<folder>"
                                                                       : readBytes(entry.path());
    }
    return files;
}

// Splits at newlines and drops them. The newline that ends the last row makes no extra empty line,
// so "a\nb\n" gives two lines and the size is the number of rows; an empty text gives none.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// Splits a table row at its tabs and keeps empty cells: "a\t\tb" gives three. The tests count on
// this order of columns: 0 lineage, 1 start gene, 2 life value, 3 length, 4 generation, 5
// accepted, 6 gene file.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> result;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
        result.push_back(line.substr(start, tab - start));
    }
    // What follows the last tab has no tab of its own to end it, so it is added here; a line with
    // no tab at all comes back as one cell.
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
        // The samples are copied in so that the runs, started in this folder, can name them by
        // bare file names. Those names then appear unchanged in the tables' second column.
        for (const char* gene : {"NUKL.DNA", "QUILT.DNA", "ROBOT.DNA", "SPROUT.DNA", "TOTEM.DNA"}) {
            fs::copy_file(fs::path(CODON_SOURCE_DIR) / "samples" / gene, folder / gene);
        }
    }

    ScratchFolder folder;
    // The order matters: lineages are numbered in the order of the command line, gene files first
    // and random genes after them. Passed whole, this list makes NUKL lineage 1 and TOTEM lineage
    // 5, and the first random gene lineage 6.
    const std::vector<std::string> bundled = {"NUKL.DNA", "QUILT.DNA", "ROBOT.DNA", "SPROUT.DNA",
                                              "TOTEM.DNA"};
};

// Five gene files and seven random genes make twelve lineages. The search runs once with one job
// and once with eight, and everything in the two result folders has to agree, the sheet's bytes
// included.
TEST_F(SearchCommand, WritesTheSameFilesWhateverTheNumberOfJobs) {
    std::map<std::string, std::string> first;
    for (const char* jobs : {"1", "8"}) {
        SCOPED_TRACE(jobs);
        std::vector<std::string> arguments = {"search"};
        arguments.insert(arguments.end(), bundled.begin(), bundled.end());
        // Each job count needs a folder of its own, because a search is refused in a folder that
        // already holds a table.
        const std::string out = std::string("out") + jobs;
        arguments.insert(arguments.end(), {"--random", "7", "--length", "240", "--seed", "5", "--trials",
                                           "1500", "--jobs", jobs, "--out", out});
        const auto run = runProgram(folder.path(), arguments);
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.err, "") << "no progress line when standard error is no terminal";
        const auto files = folderFiles(folder / out);
        // A gene file per lineage, the table and the sheet.
        EXPECT_EQ(files.size(), 12u + 2u);
        ASSERT_TRUE(files.count("lineages.tsv"));
        EXPECT_EQ(lines(files.at("lineages.tsv")).size(), 12u);
        EXPECT_EQ(batchtest::pngSize(files.at("best.png")).first > 0, true);
        // The first pass only stores its files and the second is compared with them. The
        // comparison goes through EXPECT_TRUE, so a failure does not print two whole maps of gene
        // and picture bytes.
        if (first.empty()) {
            first = files;
        } else {
            EXPECT_TRUE(files == first);
        }
    }
}

// Runs a search of one lineage and an evolve of the same start gene for the same number of trials,
// then compares the saved gene files and the figures the two report. The random case needs
// randomGene's seed, number and length to match the options: 77, 1 and 450 here stand for --seed
// 77, gene R1 and --length 450.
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
        const auto evolved = runProgram(folder.path(),
                                        {"evolve", c.geneFile, "--trials", "2500", "--save", "EVOLVED"});
        ASSERT_EQ(evolved.exitStatus, 0) << evolved.err;

        // The two files have different names but must not differ in a byte, so the age, the
        // parent's name and the DNA are all compared at once.
        EXPECT_EQ(readBytes(folder / "one" / c.lineageFile), readBytes(folder / "EVOLVED.DNA"));
        // "trials 2500  accepted A  generation G  life V  length L"
        const auto table = lines(readBytes(folder / "one" / "lineages.tsv"));
        ASSERT_EQ(table.size(), 1u);
        const auto row = fields(table[0]);
        ASSERT_EQ(row.size(), 7u);
        // The evolve line and the table give their figures in a different order: accepted comes
        // before generation here, but is column 5 after column 4 in the row. Swapping the indexes
        // would compare the wrong numbers.
        const std::string expected = "trials 2500  accepted " + row[5] + "  generation " + row[4] +
                                     "  life " + row[2] + "  length " + row[3] + "\n";
        EXPECT_EQ(evolved.out, expected);
        // Both cases write to the folder "one", and the table left by the first would make the
        // second search be refused.
        fs::remove_all(folder / "one");
    }
}

// The files of a search's result folder that a merge must reproduce: all but its shard tables.
std::map<std::string, std::string> resultFiles(const fs::path& folder) {
    auto files = folderFiles(folder);
    // Matches by prefix, with the hyphen as the deciding character: "lineages-2-of-3.tsv" goes
    // while "lineages.tsv" stays, and likewise "best-" against "best.png". Gene files begin with a
    // capital L and are untouched.
    std::erase_if(files, [](const auto& file) {
        return file.first.rfind("lineages-", 0) == 0 || file.first.rfind("best-", 0) == 0;
    });
    return files;
}

// Searches ten lineages once whole and once in three shards, then merges the shards in several
// ways. Each merge must give the ten gene files, the table and the sheet exactly as the whole
// search wrote them.
TEST_F(SearchCommand, MergedShardsAreTheWholeSearchByteForByte) {
    std::vector<std::string> common = bundled;
    common.insert(common.end(), {"--random", "5", "--length", "200", "--trials", "1200"});
    std::vector<std::string> whole = {"search"};
    whole.insert(whole.end(), common.begin(), common.end());
    whole.insert(whole.end(), {"--out", "whole"});
    ASSERT_EQ(runProgram(folder.path(), whole).exitStatus, 0);
    // Shards sharing one folder, as a cluster's tasks sharing a results folder do, and shards in
    // folders of their own, as hosts return them.
    for (const char* shard : {"1/3", "2/3", "3/3"}) {
        // Every shard is run twice, once into the shared folder and once into its own, named after
        // the shard's digit: "1/3" goes to own1. That three shards can share "spread" also shows
        // that another shard's table there is no reason to refuse.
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
    // One header line and three rows. Lineages are dealt out in turn, so lineage n belongs to
    // shard (n - 1) mod 3 + 1; of ten lineages shard 1 gets four and the other two get three each.
    ASSERT_EQ(shardTable.size(), 4u);
    // The header names what makes the shards one search: its size, trials, start genes (their
    // number and a digest of their paths), random genes and seed.
    EXPECT_TRUE(std::regex_match(shardTable[0],
                                 std::regex("# shard 2 of 3: 3 lineages of 10; trials 1200; gene files 5, "
                                            "digest [0-9a-f]{16}; random 5 of length 200, seed 1")))
        << shardTable[0];
    std::vector<std::string> numbers;
    for (std::size_t k = 1; k < shardTable.size(); ++k) numbers.push_back(fields(shardTable[k])[0]);
    // The rows need not stand in lineage order, so the numbers are sorted before the comparison.
    // Sorting them as text is enough while each has a single digit.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<std::string>{"2", "5", "8"}));

    const auto expected = folderFiles(folder / "whole");
    ASSERT_EQ(expected.size(), 12u);
    // The order of these cases counts. The first merge leaves a whole table and a sheet among the
    // shards in "spread", and the second then reads that same folder, so a merge has to take its
    // rows from the shard tables alone.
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
        // Only the shard tables and their sheets are left out on the merged side. The whole search
        // has none, so its folder is compared as it is.
        EXPECT_TRUE(resultFiles(folder / merge.out) == expected);
    }
}

// Two gene files and seven random genes make nine lineages in three shards of three. The test
// first takes single rows out of a table, then removes whole tables, and each time the message
// must name exactly the lineages that are gone.
TEST_F(SearchCommand, MergeRefusesMissingOrUnfinishedShardsNamingTheLineages) {
    for (const char* shard : {"1/3", "2/3", "3/3"}) {
        const auto run = runProgram(folder.path(),
                                    {"search", "NUKL.DNA", "ROBOT.DNA", "--random", "7", "--length", "100",
                                     "-n", "300", "--shard", shard, "-o", "parts"});
        ASSERT_EQ(run.exitStatus, 0) << run.err;
    }
    // A shard stopped part-way tables only some of its lineages: whichever one is lost, the
    // first-numbered, a middle one or the last-numbered of its shard, it is named. Shard 1 of 3
    // holds lineages 1, 4, 7 and shard 3 of 3 lineages 3, 6, 9.
    for (const char* name : {"lineages-1-of-3.tsv", "lineages-3-of-3.tsv"}) {
        const fs::path path = folder / "parts" / name;
        const std::string whole = readBytes(path);
        const auto table = lines(whole);
        ASSERT_EQ(table.size(), 4u);
        // Starts at 1 so that the header is never the line dropped. The header goes on claiming
        // three lineages, which is how a merge can tell that two rows are too few.
        for (std::size_t drop = 1; drop < table.size(); ++drop) {
            const std::string dropped = fields(table[drop])[0];
            SCOPED_TRACE(std::string(name) + " without lineage " + dropped);
            std::string kept;
            for (std::size_t k = 0; k < table.size(); ++k) {
                if (k != drop) kept += table[k] + "\n";
            }
            batchtest::writeBytes(path, kept);
            const auto run = runProgram(folder.path(), {"search", "--merge", "parts", "-o", "merged"});
            EXPECT_EQ(run.exitStatus, 1);
            // "lineages-" is nine characters long, so name[9] is the shard's digit: 1 or 3 for the
            // two tables used here.
            EXPECT_NE(run.err.find("shard " + std::string(1, name[9]) + " of 3 holds 2 of its 3 lineages"),
                      std::string::npos)
                << run.err;
            EXPECT_NE(run.err.find("missing 1 of 9 lineages: " + dropped + "\n"), std::string::npos)
                << run.err;
            EXPECT_FALSE(fs::exists(folder / "merged"))
                << "a refused merge into a fresh folder leaves none";
        }
        // The full table goes back before the next one is cut. Otherwise the next merge would miss
        // lineages of two shards and the count of 1 in the expected message would be wrong.
        batchtest::writeBytes(path, whole);
    }

    // Only the tables are removed; the gene files of shards 2 and 3 stay in the folder. A merge
    // goes by the tables, so all six of those lineages count as missing and only 1, 4 and 7 are
    // left.
    const fs::path third = folder / "parts" / "lineages-3-of-3.tsv";
    fs::remove(third);
    fs::remove(folder / "parts" / "lineages-2-of-3.tsv");
    auto run = runProgram(folder.path(), {"search", "--merge", "parts", "-o", "merged"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find("shard 2 of 3 is missing; shard 3 of 3 is missing; missing 6 of 9 "
                           "lineages: 2, 3, 5, 6, 8, 9\n"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(folder / "merged" / "lineages.tsv"));
}

// Goes through the states of one result folder in turn: finished, replaced with --force, and
// locked by someone else. Each step relies on the folder as the step before it left it.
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
    // The forced search has one lineage where the old one had two, so a single row shows that the
    // table was replaced and not added to.
    EXPECT_EQ(lines(readBytes(folder / "out" / "lineages.tsv")).size(), 1u);

    // Another search holding the folder's lock (as a running one does) keeps even --force out,
    // and the folder's files are not touched.
    const std::string held = readBytes(folder / "out" / "lineages.tsv");
    const int lock = ::open((folder / "out" / ".codon-garden-search.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(lock, 0);
    // A flock lock belongs to the open file description, so the child's own opening of the same
    // file conflicts with it even though this process started the child. It holds until the
    // descriptor is closed below.
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    // The folder still holds a whole table, which alone would refuse the shard. Since the message
    // has to be the one about use, the lock must be tried before the tables are looked at.
    for (const auto& arguments : {forced, shard}) {
        run = runProgram(folder.path(), arguments);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_NE(run.err.find("out: the folder is in use by another search"), std::string::npos)
            << run.err;
    }
    ::close(lock);
    EXPECT_EQ(readBytes(folder / "out" / "lineages.tsv"), held);
}

TEST_F(SearchCommand, TwoSearchesStartedTogetherNeverMixTheirFiles) {
    // Whatever the timing, one search writes the folder and the other is refused before it
    // writes anything: the table names only the winner's genes.
    for (int attempt = 0; attempt < 5; ++attempt) {
        SCOPED_TRACE(attempt);
        // Each attempt needs a fresh folder: in a finished one both searches would be refused and
        // there would be no race to watch.
        const std::string out = "both" + std::to_string(attempt);
        // The shell starts both searches in the background and waits for the two. Each subshell
        // writes its search's exit status to a file, because a plain wait returns 0 whatever they
        // returned; the check on std::system therefore says only that the shell itself ran.
        const std::string command = "cd '" + folder.path().string() +
                                    "' && { ('" CODON_BINARY "' search NUKL.DNA QUILT.DNA -n 300 -o " +
                                    out +
                                    " >a.out 2>a.err; echo $? >a.status) & ('" CODON_BINARY
                                    "' search TOTEM.DNA ROBOT.DNA -n 300 -o " +
                                    out + " >b.out 2>b.err; echo $? >b.status) & wait; }";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const std::string a = readBytes(folder / "a.status");
        const std::string b = readBytes(folder / "b.status");
        // One must succeed and one must fail with 1. This also holds when the second starts only
        // after the first has finished, since it then finds a table. The newline is part of what
        // echo writes.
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
        // Counts what is in the folder, not only what is tabled, so a gene file that the refused
        // search had managed to write would show up as a fifth entry.
        EXPECT_EQ(files.size(), 4u) << "two genes, the table and the sheet";
    }
}

// One gene file that cannot be written must not stop the others: lineages 1 and 3 are saved and
// tabled, lineage 2 is left out of the table and named, and the exit status is still 1.
TEST_F(SearchCommand, TheTableListsOnlyTheGeneFilesWritten) {
    // A folder where lineage 2's gene file should go: that file cannot be written.
    fs::create_directories(folder / "out" / "L0002-QUILT.DNA");
    const auto run = runProgram(folder.path(),
                                {"search", "NUKL.DNA", "QUILT.DNA", "ROBOT.DNA", "-n", "300", "-o", "out"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find("L0002-QUILT.DNA"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("lineage 2 not tabled"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("lineages 2 of 3"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("1 gene files not written"), std::string::npos) << run.out;
    std::vector<std::string> tabled;
    for (const auto& row : lines(readBytes(folder / "out" / "lineages.tsv"))) {
        tabled.push_back(fields(row)[6]);
        EXPECT_TRUE(fs::is_regular_file(folder / "out" / tabled.back())) << row;
    }
    std::sort(tabled.begin(), tabled.end());
    EXPECT_EQ(tabled, (std::vector<std::string>{"L0001-NUKL.DNA", "L0003-ROBOT.DNA"}));
}

// The genes are given as C, B, A so that the order of lineages is the reverse of the order of
// names. A tie broken by file name would put lineage 3 first and fail here.
TEST_F(SearchCommand, EqualLifeValuesAreTabledByLineage) {
    // Two copies of one gene evolve alike; the lineage that finishes first must not matter.
    for (const char* name : {"A.DNA", "B.DNA", "C.DNA"}) fs::copy_file(folder / "ROBOT.DNA", folder / name);
    for (const char* jobs : {"1", "3"}) {
        SCOPED_TRACE(jobs);
        const std::string out = std::string("ties") + jobs;
        const auto run = runProgram(folder.path(), {"search", "C.DNA", "B.DNA", "A.DNA", "-n", "400",
                                                    "--jobs", jobs, "-o", out});
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        const auto table = lines(readBytes(folder / out / "lineages.tsv"));
        ASSERT_EQ(table.size(), 3u);
        for (std::size_t k = 0; k < 3; ++k) {
            const auto row = fields(table[k]);
            EXPECT_EQ(row[0], std::to_string(k + 1));
            // Checks the premise of the test: without equal life values the rows would be ordered
            // by value and the tie would never be tried.
            EXPECT_EQ(row[2], fields(table[0])[2]) << "the copies' life values differ";
        }
    }
}

// The statuses are 128 plus the signal's number, so SIGINT, number 2, gives 130. Besides ending in
// time, the stopped search must leave a table that agrees with the gene files beside it.
TEST_F(SearchCommand, EverySignalStopsTheSearchPromptlyWithItsStatus) {
    const struct {
        int number;
        int status;
    } signals[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}, {SIGQUIT, 131}};
    for (const auto& signal : signals) {
        SCOPED_TRACE(signal.number);
        const std::string out = "stopped" + std::to_string(signal.number);
        // A million lineages are far more than can finish before the signal comes. They also set
        // the width of the numbers in file names: seven digits, which is why the file waited for
        // is L0000010-R10.DNA.
        batchtest::ChildProgram child(folder.path(), {"search", "--random", "1000000", "--length", "10",
                                                      "-n", "1", "-o", out});
        // Stopped while gene files are being written: polled, with a deadline.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!fs::exists(folder / out / "L0000010-R10.DNA") &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(fs::exists(folder / out / "L0000010-R10.DNA")) << "no gene file came";
        child.signal(signal.number);
        const auto ended = child.waitWithin(std::chrono::seconds(20));
        ASSERT_TRUE(ended.has_value()) << "still running 20 s after the signal";
        EXPECT_EQ(*ended, signal.status) << child.err();
        // Every gene file is tabled and every tabled one is whole.
        const auto table = lines(readBytes(folder / out / "lineages.tsv"));
        auto files = folderFiles(folder / out);
        files.erase("lineages.tsv");
        files.erase("best.png");
        // Equal counts, together with the check below that each row's file is there, show that no
        // gene file was left out of the table.
        EXPECT_EQ(files.size(), table.size());
        for (const auto& row : table) {
            const auto cells = fields(row);
            ASSERT_TRUE(files.count(cells[6])) << row;
            const std::string& gene = files.at(cells[6]);
            const auto dna = gene.find("\r\nDNA=");
            ASSERT_NE(dna, std::string::npos) << cells[6];
            // The file must end with the DNA line. From the match on, "\r\nDNA=" takes 6 bytes and
            // the closing "\r\n" takes 2, and the rest is DNA: with 10 letters, 18 bytes remain
            // and 18 - 8 = 10. A file cut short would not agree with column 3.
            EXPECT_EQ(gene.size() - dna - 8, std::stoul(cells[3])) << cells[6];
            EXPECT_EQ(gene.substr(gene.size() - 2), "\r\n") << cells[6];
        }
        // Shows that the signal really cut the search short: a search that ran to its end would
        // have a row for each lineage.
        EXPECT_LT(table.size(), 1'000'000u);
    }
}

TEST_F(SearchCommand, RefusesMalformedOptionsAndUnreadableGenes) {
    // Mistakes on the command line give status 2, and a gene file that cannot be read gives 1. The
    // values lie just outside what is accepted: shards 0 and 4 of 3, and a seed of 2^64, one more
    // than an unsigned 64-bit number can hold.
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
    // The missing gene has to be noticed before the result folder is made, so that a refused
    // search leaves nothing behind.
    EXPECT_FALSE(fs::exists(folder / "never"));
}

// Runs every shard of a search of count shards into out.
void searchShards(const fs::path& folder, std::vector<std::string> search, const std::string& out,
                  int count) {
    // The shards run one after another and all write into the same folder, each with its own
    // table. None uses --force, so out must not already hold a table of one of these shards or of
    // a whole search.
    for (int index = 1; index <= count; ++index) {
        std::vector<std::string> arguments = {"search"};
        arguments.insert(arguments.end(), search.begin(), search.end());
        arguments.insert(arguments.end(),
                         {"--shard", std::to_string(index) + "/" + std::to_string(count), "-o", out, "-q"});
        const auto run = runProgram(folder, arguments);
        // A failed ASSERT leaves only this function, not the test that called it; the caller goes
        // on and is reported as failed.
        ASSERT_EQ(run.exitStatus, 0) << run.err;
    }
}

// Changes only the first place where the text is found. The text has to be there: a table left as
// it was would still merge, and the test using it would fail for a misleading reason.
void replaceIn(const fs::path& path, const std::string& from, const std::string& to) {
    std::string bytes = readBytes(path);
    const auto at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << from << " is not in " << path;
    bytes.replace(at, from.size(), to);
    batchtest::writeBytes(path, bytes);
}

// One gene file and eight random genes make nine lineages. Shards 1 and 3 are run and the folder
// of shard 2 is never made, yet the merge must still say which lineages that costs: 2, 5 and 8.
TEST_F(SearchCommand, MergeCountsAShardFolderThatIsNotThereAsMissingShards) {
    const std::vector<std::string> search = {"NUKL.DNA", "--random", "8", "--length", "80", "-n", "100"};
    for (const char* shard : {"1", "3"}) {
        std::vector<std::string> arguments = {"search"};
        arguments.insert(arguments.end(), search.begin(), search.end());
        arguments.insert(arguments.end(),
                         {"--shard", std::string(shard) + "/3", "-o", std::string("out") + shard});
        ASSERT_EQ(runProgram(folder.path(), arguments).exitStatus, 0);
    }
    // A host that never answered leaves no out2.
    const auto run = runProgram(folder.path(),
                                {"search", "--merge", "out1", "out2", "out3", "-o", "results"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find(
                  "out2 is not there; shard 2 of 3 is missing; missing 3 of 9 lineages: 2, 5, 8\n"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(folder / "results"));
}

TEST_F(SearchCommand, MergeRefusesShardsOfDifferentSearchesNamingTheDifference) {
    const std::vector<std::string> base = {"NUKL.DNA", "ROBOT.DNA", "--random", "4",  "--length",
                                           "100",      "--seed",    "3",        "-n", "200"};
    // Each case changes one thing against the base search, so that the message can be tied to it.
    // Where a third gene file is added, a random gene is taken away: 3 + 3 is still 6 lineages and
    // only the gene files differ. Swapped paths leave every number equal, so there only the digest
    // can tell.
    const struct {
        std::vector<std::string> second;  // the search of shard 2
        std::string shard;
        std::string difference;
    } cases[] = {
        {{"NUKL.DNA", "ROBOT.DNA", "--random", "4", "--length", "100", "--seed", "4", "-n", "200"},
         "2/2",
         "differ in seeds 3 and 4"},
        {{"NUKL.DNA", "ROBOT.DNA", "--random", "4", "--length", "100", "--seed", "3", "-n", "300"},
         "2/2",
         "differ in trials 200 and 300"},
        {{"NUKL.DNA", "ROBOT.DNA", "--random", "4", "--length", "120", "--seed", "3", "-n", "200"},
         "2/2",
         "differ in lengths 100 and 120"},
        {{"ROBOT.DNA", "NUKL.DNA", "--random", "4", "--length", "100", "--seed", "3", "-n", "200"},
         "2/2",
         "(the same number of start genes, other paths)"},
        {{"NUKL.DNA", "ROBOT.DNA", "QUILT.DNA", "--random", "3", "--length", "100", "--seed", "3", "-n",
          "200"},
         "2/2",
         "differ in gene files 2 and 3"},
        {{"NUKL.DNA", "ROBOT.DNA", "--random", "5", "--length", "100", "--seed", "3", "-n", "200"},
         "2/2",
         "differ in lineages 6 and 7"},
        {{"NUKL.DNA", "ROBOT.DNA", "--random", "4", "--length", "100", "--seed", "3", "-n", "200"},
         "2/3",
         "differ in shard counts 2 and 3"},
    };
    std::vector<std::string> first = {"search"};
    first.insert(first.end(), base.begin(), base.end());
    first.insert(first.end(), {"--shard", "1/2", "-o", "a", "-q"});
    ASSERT_EQ(runProgram(folder.path(), first).exitStatus, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.difference);
        // The shard of the case before left its table in "b", which would get this one refused.
        fs::remove_all(folder / "b");
        std::vector<std::string> second = {"search"};
        second.insert(second.end(), c.second.begin(), c.second.end());
        second.insert(second.end(), {"--shard", c.shard, "-o", "b", "-q"});
        ASSERT_EQ(runProgram(folder.path(), second).exitStatus, 0);
        const auto run = runProgram(folder.path(), {"search", "--merge", "a", "b", "-o", "merged"});
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_NE(run.err.find(
                      "the shards are of different searches: a/lineages-1-of-2.tsv and b/lineages-" +
                      std::string(1, c.shard[0]) + "-of-" + std::string(1, c.shard[2]) + ".tsv"),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find(c.difference), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(folder / "merged"));
    }

    // Tables of an older search, whose header stops after the lineages, still merge with each
    // other, but not with a newer shard that says what it is.
    fs::remove_all(folder / "b");
    std::vector<std::string> second = {"search"};
    second.insert(second.end(), base.begin(), base.end());
    second.insert(second.end(), {"--shard", "2/2", "-o", "b", "-q"});
    ASSERT_EQ(runProgram(folder.path(), second).exitStatus, 0);
    std::vector<std::string> whole = {"search"};
    whole.insert(whole.end(), base.begin(), base.end());
    whole.insert(whole.end(), {"-o", "whole", "-q"});
    ASSERT_EQ(runProgram(folder.path(), whole).exitStatus, 0);
    // Cuts the header at its first semicolon and keeps everything from the newline on, so the rows
    // are unchanged. The check makes sure the semicolon found belongs to the header line and that
    // the header has not been cut already.
    const auto olderHeader = [&](const fs::path& path) {
        const std::string bytes = readBytes(path);
        const auto semicolon = bytes.find(';');
        const auto end = bytes.find('\n');
        ASSERT_LT(semicolon, end);
        batchtest::writeBytes(path, bytes.substr(0, semicolon) + bytes.substr(end));
    };
    olderHeader(folder / "a" / "lineages-1-of-2.tsv");
    ASSERT_EQ(lines(readBytes(folder / "a" / "lineages-1-of-2.tsv"))[0], "# shard 1 of 2: 3 lineages of 6");
    // At this point only the table in "a" has the short header, so the two cannot be shown to be
    // of one search. Once "b" is shortened as well, below, the same command succeeds.
    auto run = runProgram(folder.path(), {"search", "--merge", "a", "b", "-o", "merged"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find("written by an older search"), std::string::npos) << run.err;
    olderHeader(folder / "b" / "lineages-2-of-2.tsv");
    run = runProgram(folder.path(), {"search", "--merge", "a", "b", "-o", "merged"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_TRUE(resultFiles(folder / "merged") == folderFiles(folder / "whole"));
}

// Starts from a good set of three shards and spoils one thing in a copy for each case. Whatever is
// wrong, the merge must name the fault, print nothing to standard output and make no result
// folder.
TEST_F(SearchCommand, MergeRefusesTablesThatNoSearchWrites) {
    // Shard 1 of 3 holds lineages 1, 4, 7: NUKL, random gene 2 and random gene 5.
    searchShards(folder.path(), {"NUKL.DNA", "ROBOT.DNA", "--random", "7", "--length", "80", "-n", "150"},
                 "good", 3);
    const std::string header = lines(readBytes(folder / "good" / "lineages-1-of-3.tsv"))[0];
    // Everything from the first semicolon on: trials, gene files, digest, random genes and seed.
    // Headers made up below carry it too, so they agree with the good shards in all but their own
    // numbers.
    const std::string identity = header.substr(header.find(';'));
    const struct {
        std::string what;
        std::function<void(const fs::path&)> spoil;
        std::string message;
    } cases[] = {
        {"two rows naming one gene file",
         [](const fs::path& bad) {
             // The tab before the name and the newline after it tie the match to the whole last
             // cell of a row. The new name does exist in the folder; it is refused because it is
             // lineage 1's and not lineage 4's.
             replaceIn(bad / "lineages-1-of-3.tsv", "\tL0004-R2.DNA\n", "\tL0001-NUKL.DNA\n");
         },
         "lineage 4 names the gene file \"L0001-NUKL.DNA\", not its own"},
        {"a NUL byte in a file name",
         [](const fs::path& bad) {
             // The length is given because a string built from a plain literal would end at the
             // NUL. The 15 bytes are a tab, the 8 of "L0004-R2", the NUL, the 4 of ".DNA" and the
             // newline.
             replaceIn(bad / "lineages-1-of-3.tsv", "\tL0004-R2.DNA\n",
                       std::string("\tL0004-R2\0.DNA\n", 15));
         },
         "it holds a NUL byte"},
        {"a row naming the table",
         [](const fs::path& bad) {
             replaceIn(bad / "lineages-1-of-3.tsv", "\tL0004-R2.DNA\n", "\tlineages.tsv\n");
         },
         "names the gene file \"lineages.tsv\""},
        {"a row naming the sheet",
         [](const fs::path& bad) {
             replaceIn(bad / "lineages-1-of-3.tsv", "\tL0007-R5.DNA\n", "\tbest.png\n");
         },
         "names the gene file \"best.png\""},
        {"a row naming a shard table",
         [](const fs::path& bad) {
             replaceIn(bad / "lineages-1-of-3.tsv", "\tL0001-NUKL.DNA\n", "\tlineages-2-of-3.tsv\n");
         },
         "names the gene file \"lineages-2-of-3.tsv\""},
        {"shard 3 of 2",
         [&](const fs::path& bad) {
             // The file name and the header agree with each other, so only the numbers themselves,
             // a third shard of two, can be the reason for refusing it.
             batchtest::writeBytes(bad / "lineages-3-of-2.tsv",
                                   "# shard 3 of 2: 0 lineages of 9" + identity + "\n");
         },
         "lineages-3-of-2.tsv: shard 3 of 2 cannot be"},
        {"shard 1 of 0",
         [&](const fs::path& bad) {
             batchtest::writeBytes(bad / "lineages-1-of-0.tsv",
                                   "# shard 1 of 0: 0 lineages of 9" + identity + "\n");
         },
         "lineages-1-of-0.tsv: shard 1 of 0 cannot be"},
        {"shard -1 of -1",
         [&](const fs::path& bad) {
             batchtest::writeBytes(bad / "lineages--of--1.tsv",
                                   "# shard -1 of -1: 0 lineages of 9" + identity + "\n");
         },
         "lineages--of--1.tsv: not a shard table"},
        {"a header whose lineages do not match its shard",
         [](const fs::path& bad) {
             // Shard 1 of 3 of 600000000 lineages would hold 200000000 of them, while the header
             // goes on saying 3. The claim has to be caught by arithmetic, before the huge number
             // is used for anything.
             replaceIn(bad / "lineages-1-of-3.tsv", "3 lineages of 9;", "3 lineages of 600000000;");
         },
         "shard 1 of 3 of a search of 600000000 lineages holds 200000000, not the 3 its header says"},
        {"a header near 2^62",
         [](const fs::path& bad) {
             // The larger number is 2^62 - 1 and the smaller is exactly a third of it, so the
             // share is right for shard 1 of 3. The header must be turned down all the same.
             replaceIn(bad / "lineages-1-of-3.tsv", "3 lineages of 9;",
                       "1537228672809129301 lineages of 4611686018427387903;");
         },
         "lineages-1-of-3.tsv: not a shard table"},
        {"a row of another shard",
         [](const fs::path& bad) {
             // The number, the start gene and the file name all change together, so that the row
             // is right in itself: with two gene files, lineage 5 is random gene 3. What is wrong
             // is its place, as (5 - 1) mod 3 + 1 is shard 2.
             replaceIn(bad / "lineages-1-of-3.tsv", "\n4\trandom:1:2\t", "\n5\trandom:1:3\t");
             replaceIn(bad / "lineages-1-of-3.tsv", "\tL0004-R2.DNA\n", "\tL0005-R3.DNA\n");
         },
         "lineage 5 belongs to shard 2, not to this one"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder / "bad");
        // Every case begins with a fresh copy, so the damage of one never reaches the next.
        // Copying a folder this way takes the files directly in it, which is all that a set of
        // shards has.
        fs::copy(folder / "good", folder / "bad");
        c.spoil(folder / "bad");
        const auto run = runProgram(folder.path(), {"search", "--merge", "bad", "-o", "merged"});
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(folder / "merged"));
    }
}

TEST_F(SearchCommand, MergeMemoryDoesNotGrowWithTheNumbersAHeaderGives) {
    searchShards(folder.path(), {"NUKL.DNA", "ROBOT.DNA", "--random", "7", "--length", "80", "-n", "150"},
                 "huge", 3);
    // Headers that agree with each other and claim six hundred million lineages, of which the
    // tables hold nine: a merge names what is missing in a few megabytes.
    for (const char* name : {"lineages-1-of-3.tsv", "lineages-2-of-3.tsv", "lineages-3-of-3.tsv"}) {
        // Three times 200000000 is 600000000, so the shares add up. The random genes are raised
        // with them, to 600000000 less the two gene files, so that the headers contradict neither
        // themselves nor each other.
        replaceIn(folder / "huge" / name, "3 lineages of 9;", "200000000 lineages of 600000000;");
        replaceIn(folder / "huge" / name, "; random 7 of", "; random 599999998 of");
        // The gene files' numbers are as wide as the largest lineage's.
        std::string table = readBytes(folder / "huge" / name);
        // 600000000 has nine digits and the names have four, so five zeros go in after the "L":
        // L0004 becomes L000000004. Stepping on by 2 passes the match just changed, so the loop
        // comes to an end.
        for (std::size_t at = 0; (at = table.find("\tL0", at)) != std::string::npos; at += 2) {
            table.insert(at + 2, "00000");
        }
        batchtest::writeBytes(folder / "huge" / name, table);
    }
    // The most memory the merge held, from the kernel's count for the finished child: a
    // limit on address space instead would trip the sanitizer build's shadow memory.
    const pid_t child = ::fork();
    // After the fork the child either becomes the merge or leaves through _exit, which runs no
    // destructors or exit handlers; a normal exit would run a second copy of the test program's
    // own ending. Statuses 126 and 127 mark a failed setup and a failed exec, and neither passes
    // as the expected 1.
    if (child == 0) {
        const std::string err = (folder / "merge.err").string();
        if (::chdir(folder.path().c_str()) != 0 || !std::freopen("/dev/null", "w", stdout) ||
            !std::freopen(err.c_str(), "w", stderr)) {
            ::_exit(126);
        }
        ::execl(CODON_BINARY, CODON_BINARY, "search", "--merge", "huge", "-o", "merged", nullptr);
        ::_exit(127);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    rusage usage{};
    // Unlike a plain wait, wait4 also fills in the resource usage of this one child, so the memory
    // of the shard runs before it does not count.
    ASSERT_EQ(::wait4(child, &status, 0, &usage), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    // Linux gives ru_maxrss in kilobytes, so the limit is 100 MB. Even one byte for each claimed
    // lineage would take 600 million bytes and go over it.
    EXPECT_LT(usage.ru_maxrss, 100 * 1024) << "kB at most";
    const std::string err = readBytes(folder / "merge.err");
    EXPECT_NE(err.find("missing 599999991 of 600000000 lineages: 10, 11, 12, 13, 14, "), std::string::npos)
        << err;
    // The nine tabled lineages leave 599999991 missing. The message names the first 40 of them, 10
    // to 49, and counts the other 599999951.
    EXPECT_NE(err.find(" and 599999951 more\n"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(folder / "merged"));
}

TEST_F(SearchCommand, MergeRefusesAFifoNamedLikeAShardTableAtOnce) {
    searchShards(folder.path(), {"NUKL.DNA", "--random", "3", "-n", "100"}, "parts", 2);
    fs::remove(folder / "parts" / "lineages-2-of-2.tsv");
    // Opening a FIFO for reading normally blocks until somebody opens it for writing, and here
    // nobody does. A merge that opened the table before looking at its type would hang, hence the
    // wait with a limit below.
    ASSERT_EQ(::mkfifo((folder / "parts" / "lineages-2-of-2.tsv").c_str(), 0644), 0);
    batchtest::ChildProgram child(folder.path(), {"search", "--merge", "parts", "-o", "merged"});
    const auto status = child.waitWithin(std::chrono::seconds(20));
    ASSERT_TRUE(status.has_value()) << "the merge waits on the FIFO";
    EXPECT_EQ(*status, 1);
    EXPECT_NE(child.err().find("parts/lineages-2-of-2.tsv: not a regular file (a FIFO)"), std::string::npos)
        << child.err();
    EXPECT_FALSE(fs::exists(folder / "merged"));
}

// Two searches with the same genes but other seeds give files with the same names and other
// contents. The second is merged over the first with --force and made to fail, once while
// gathering its files and once while moving them into place; both times the first result must
// survive.
TEST_F(SearchCommand, AFailedMergeLeavesTheFolderAsItWas) {
    searchShards(folder.path(), {"NUKL.DNA", "ROBOT.DNA", "--random", "4", "--seed", "1", "-n", "200"},
                 "first", 2);
    searchShards(folder.path(), {"NUKL.DNA", "ROBOT.DNA", "--random", "4", "--seed", "2", "-n", "200"},
                 "second", 2);
    ASSERT_EQ(runProgram(folder.path(), {"search", "--merge", "first", "-o", "merged"}).exitStatus, 0);
    ASSERT_EQ(runProgram(folder.path(), {"search", "--merge", "second", "-o", "expected"}).exitStatus, 0);
    const auto before = folderFiles(folder / "merged");
    ASSERT_EQ(before.size(), 8u);
    // Makes sure that the two results differ. If they were alike, files overwritten by the failed
    // merges could not be told from files left alone.
    ASSERT_NE(resultFiles(folder / "merged"), resultFiles(folder / "expected"));

    // The second search's worst lineage lost its gene file: the merge fails on the last gene.
    const auto table = lines(readBytes(folder / "expected" / "lineages.tsv"));
    // The table runs from the highest life value to the lowest, so its last row is the worst
    // lineage.
    const std::string worst = fields(table.back())[6];
    const fs::path lost = folder / "second" / worst;
    fs::rename(lost, folder / "aside.DNA");
    for (const char* out : {"merged", "fresh"}) {
        SCOPED_TRACE(out);
        // --force is needed for "merged", which holds a table already. Without it the merge would
        // be refused before it got as far as the lost gene file.
        const auto run = runProgram(folder.path(), {"search", "--merge", "second", "-o", out, "--force"});
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_NE(run.err.find(lost.filename().string()), std::string::npos) << run.err;
    }
    EXPECT_TRUE(folderFiles(folder / "merged") == before) << "the old merge's files were changed";
    EXPECT_FALSE(fs::exists(folder / "fresh")) << "a failed merge into a fresh folder leaves it behind";

    fs::rename(folder / "aside.DNA", lost);

    // Every new file is made, but the last to be moved into place finds a folder under its
    // name: the files moved before it go back, and the old ones are there again.
    const fs::path inTheWay = folder / "merged" / worst;
    // Both searches have the same start genes and numbers, so the old result holds a file of this
    // name too. It is what the new one would have replaced.
    ASSERT_TRUE(fs::is_regular_file(inTheWay));
    const std::string oldWorst = readBytes(inTheWay);
    fs::remove(inTheWay);
    fs::create_directory(inTheWay);
    // With a file inside, the folder is not empty, and the check after the merge can show that
    // neither the folder nor what it holds was removed.
    batchtest::writeBytes(inTheWay / "mine.txt", "the user's own");
    auto blocked = before;
    blocked.erase(worst);
    auto run = runProgram(folder.path(), {"search", "--merge", "second", "-o", "merged", "--force"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find(worst + ": a folder is in the way"), std::string::npos) << run.err;
    auto files = folderFiles(folder / "merged");
    // The blocking folder stands under this name where the old gene file was. It is taken out of
    // both sides and checked on its own, by the file inside it.
    files.erase(worst);
    EXPECT_TRUE(files == blocked) << "the files moved before the failure were not put back";
    EXPECT_EQ(readBytes(inTheWay / "mine.txt"), "the user's own");
    fs::remove_all(inTheWay);
    // Brings the old result back in full, so that the last merge starts from an ordinary finished
    // folder.
    batchtest::writeBytes(inTheWay, oldWorst);

    run = runProgram(folder.path(), {"search", "--merge", "second", "-o", "merged", "--force"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    // The whole folders are compared, not only the gene files, so anything left behind by the two
    // failed merges or by this one would be seen.
    EXPECT_TRUE(folderFiles(folder / "merged") == folderFiles(folder / "expected"));
}

// Four thousand tiny genes keep the merge copying long enough for the signal to arrive during it.
// The output folder did not exist before, so leaving things as they were means that it is gone
// again.
TEST_F(SearchCommand, ASignalStopsAMergeLeavingTheFolderAsItWas) {
    searchShards(folder.path(), {"--random", "4000", "--length", "10", "-n", "1"}, "many", 2);
    const struct {
        int number;
        int status;
    } signals[] = {{SIGINT, 130}, {SIGTERM, 143}};
    for (const auto& signal : signals) {
        SCOPED_TRACE(signal.number);
        const std::string out = "stopped" + std::to_string(signal.number);
        batchtest::ChildProgram child(folder.path(), {"search", "--merge", "many", "-o", out});
        // Stopped while the gene files are being copied: polled, with a deadline.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool copying = false;
        while (!copying && std::chrono::steady_clock::now() < deadline) {
            std::error_code error;
            // The result folder may not be there yet; with the error code the loop then has
            // nothing to go through, where the plain form would throw. Copies are first gathered
            // in a folder inside it, so the tenth gene file is looked for one level down.
            for (const auto& entry : fs::directory_iterator(folder / out, error)) {
                if (entry.is_directory() && fs::exists(entry.path() / "L0010-R10.DNA")) copying = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(copying) << "no gene file was copied: " << child.err();
        child.signal(signal.number);
        const auto ended = child.waitWithin(std::chrono::seconds(20));
        ASSERT_TRUE(ended.has_value()) << "still running 20 s after the signal";
        EXPECT_EQ(*ended, signal.status) << child.err();
        EXPECT_FALSE(fs::exists(folder / out)) << "the stopped merge left its folder";
    }
}

// Shard 2 of 3 is run again without --force over its table in different states. Only an unfinished
// table of the very same search may be replaced, and the rerun must then end with the same bytes
// as a shard that was never interrupted.
TEST_F(SearchCommand, ARerunShardReplacesOnlyItsOwnUnfinishedTable) {
    const std::vector<std::string> search = {"NUKL.DNA", "ROBOT.DNA", "--random", "7",
                                             "--length", "80",        "-n",       "150"};
    searchShards(folder.path(), search, "parts", 3);
    searchShards(folder.path(), search, "expected", 3);
    const fs::path own = folder / "parts" / "lineages-2-of-3.tsv";
    const std::string finished = readBytes(own);
    // The number of trials has to stay the last word of the search passed in, because the test
    // changes it through back() to make another search.
    const auto rerun = [&](const std::vector<std::string>& searchOf) {
        std::vector<std::string> arguments = {"search"};
        arguments.insert(arguments.end(), searchOf.begin(), searchOf.end());
        arguments.insert(arguments.end(), {"--shard", "2/3", "-o", "parts", "-q"});
        return runProgram(folder.path(), arguments);
    };

    // Over its own finished table, a rerun is refused as before.
    auto run = rerun(search);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find("parts: already holds a table (lineages-2-of-3.tsv)"), std::string::npos)
        << run.err;

    // A task cancelled after its first lineage left a table of one row.
    const auto table = lines(finished);
    ASSERT_EQ(table.size(), 4u);
    // Keeps the header and one row. The header still promises three lineages, which is what marks
    // the table as unfinished.
    batchtest::writeBytes(own, table[0] + "\n" + table[1] + "\n");
    // Another search's rerun may not take it: its lineages would be other ones.
    std::vector<std::string> other = search;
    // One trial more is enough to make it a different search: its header no longer matches the one
    // in the table.
    other.back() = "151";
    run = rerun(other);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find("already holds a table (lineages-2-of-3.tsv)"), std::string::npos) << run.err;

    run = rerun(search);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.err.find("replacing the unfinished lineages-2-of-3.tsv (1 of 3 lineages)"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(readBytes(own), finished);
    EXPECT_TRUE(folderFiles(folder / "parts") == folderFiles(folder / "expected"));

    // Beside the whole table, not even an unfinished shard table is replaced.
    batchtest::writeBytes(own, table[0] + "\n" + table[1] + "\n");
    // An empty file is enough: the whole table counts by being there, whatever it holds.
    batchtest::writeBytes(folder / "parts" / "lineages.tsv", "");
    EXPECT_EQ(rerun(search).exitStatus, 1);
}

TEST_F(SearchCommand, WhatAKilledMergeLeftIsClearedOrNamed) {
    searchShards(folder.path(), {"NUKL.DNA", "--random", "3", "-n", "100"}, "parts", 2);
    // Killed before it moved anything: its staging folder holds only new files, and goes.
    const fs::path early = folder / "merged" / ".codon-garden-merge-999999";
    fs::create_directories(early / "replaced");
    // The replaced/ folder beside this file is empty, which shows that no old file had been moved
    // yet. The half-written gene can go, as the shards still have the whole one.
    batchtest::writeBytes(early / "L0002-R1.DNA", "half");
    auto run = runProgram(folder.path(), {"search", "--merge", "parts", "-o", "merged"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_FALSE(fs::exists(early));
    const auto merged = folderFiles(folder / "merged");
    EXPECT_EQ(merged.size(), 6u) << "four genes, the table and the sheet, and nothing else";

    // Killed while it moved its files into place: the old files it replaced are there only,
    // so they are never removed; the next merge is refused, naming them.
    const fs::path late = folder / "merged" / ".codon-garden-merge-999998";
    fs::create_directories(late / "replaced");
    // A file in replaced/ is the difference from the case before. It may be the last copy of a
    // user's gene, so not even --force clears the folder away.
    batchtest::writeBytes(late / "replaced" / "L0001-NUKL.DNA", "the only copy");
    run = runProgram(folder.path(), {"search", "--merge", "parts", "-o", "merged", "--force"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find("an earlier merge was stopped while it moved its files into place; the files it "
                           "replaced are in merged/.codon-garden-merge-999998/replaced"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(readBytes(late / "replaced" / "L0001-NUKL.DNA"), "the only copy");
    auto after = folderFiles(folder / "merged");
    // The stopped merge's folder is meant to stay and was not there when merged was taken. Apart
    // from it the refused merge must have changed nothing.
    after.erase(late.filename().string());
    EXPECT_TRUE(after == merged);
}

}  // namespace
}  // namespace codon
