// Tests of the order in which the kept files of the state folder are pruned: the newest copy, by
// the folder's own numbers, is never the one taken, whatever the time zone of the runs, the
// files' times, or how many runs share one second; names of the older, local-time kind are still
// read and pruned by when they were made.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <set>

#include "genefile/kept_files.h"
#include "genefile/replaced_files.h"
#include "recovery/program_runs.h"
#include "recovery/recovery_listing.h"

namespace codon::recoverytest {
namespace {

using namespace std::chrono_literals;

// Fourteen hours ahead of UTC: a stamp in local time sorts after every stamp of a later UTC run.
const Start aheadOfUtc{.environment = {{"TZ", "Etc/GMT-14"}}};
const Start inUtc{.environment = {{"TZ", "UTC"}}};

// The path the line "... the old one is kept in PATH" names, or "" when no line says so.
std::string keptPathSaid(const std::string& err, const std::string& before) {
    const std::string marker = before + "; the old one is kept in ";
    const auto at = err.find(marker);
    if (at == std::string::npos) return "";
    const auto start = at + marker.size();
    return err.substr(start, err.find('\n', start) - start);
}

std::string lastReferencePath(const std::string& err) {
    const std::string marker = "the last reference is kept in ";
    const auto at = err.rfind(marker);
    if (at == std::string::npos) return "";
    const auto start = at + marker.size();
    return err.substr(start, err.find('\n', start) - start);
}

TEST(KeptOrder, ASaveAfterSavesInAZoneAheadKeepsTheGeneItReplaced) {
    ScratchFolder folder;
    batchtest::writeGene(folder / "LIVE.DNA", 40, "EVE", batchtest::lively);
    batchtest::writeGene(folder / "A.DNA", 0, "GOD", "ACGTTGCAACGT");
    batchtest::writeGene(folder / "B.DNA", 0, "GOD", "TTGACCAGTGCA");
    // Enough saves in a zone fourteen hours ahead to fill replaced/.
    for (int save = 0; save < 52; ++save) {
        Program ahead(folder.path(),
                      {"evolve", save % 2 == 0 ? "A.DNA" : "B.DNA", "--trials", "1", "--save", "MINE",
                       "--quiet"},
                      aheadOfUtc);
        ASSERT_EQ(ahead.wait(), 0) << ahead.err();
    }
    Program evolved(folder.path(), {"evolve", "LIVE.DNA", "--trials", "300", "--save", "MINE", "--quiet"},
                    inUtc);
    ASSERT_EQ(evolved.wait(), 0) << evolved.err();
    const std::string evolvedBytes = readBytes(folder / "MINE.DNA");
    Program last(folder.path(), {"evolve", "A.DNA", "--trials", "1", "--save", "MINE", "--quiet"}, inUtc);
    ASSERT_EQ(last.wait(), 0) << last.err();

    const std::string kept = keptPathSaid(last.err(), "MINE.DNA is replaced");
    ASSERT_NE(kept, "") << last.err();
    ASSERT_TRUE(fs::exists(kept)) << "the file said to keep the evolved gene is gone: " << kept;
    EXPECT_EQ(readBytes(kept), evolvedBytes);
}

TEST(KeptOrder, ARunAfterRunsInAZoneAheadKeepsItsCopyAndPrunesTheOlderOnes) {
    ScratchFolder folder;
    batchtest::writeGene(folder / "LIVE.DNA", 40, "EVE", batchtest::lively);
    for (int run = 0; run < 20; ++run) {
        Program ahead(folder.path(), {"--headless", "--mute", "--trials", "3", "LIVE"}, aheadOfUtc);
        ASSERT_EQ(ahead.wait(), 0) << ahead.err();
    }
    Program evolved(folder.path(), {"--headless", "--mute", "--trials", "900", "LIVE"}, inUtc);
    ASSERT_EQ(evolved.wait(), 0) << evolved.err();
    const std::string evolvedCopy = lastReferencePath(evolved.err());
    ASSERT_NE(evolvedCopy, "") << evolved.err();
    const std::string evolvedBytes = readBytes(evolvedCopy);
    Program next(folder.path(), {"--headless", "--mute", "--trials", "1", "LIVE"}, inUtc);
    ASSERT_EQ(next.wait(), 0) << next.err();

    ASSERT_TRUE(fs::exists(evolvedCopy)) << "the copy of the long run was pruned";
    EXPECT_EQ(readBytes(evolvedCopy), evolvedBytes);
    const std::vector<fs::path> copies = recoveryCopies(recoveryFolderOf(folder.path()), "LIVE");
    EXPECT_EQ(copies.size(), recoveryCopiesKept);
    // The two UTC runs are the newest; of the twenty runs ahead the two oldest are gone.
    ASSERT_GE(copies.size(), 2u);
    EXPECT_EQ(copies[copies.size() - 2], fs::path(evolvedCopy));
    EXPECT_EQ(copies.back(), fs::path(lastReferencePath(next.err())));
}

TEST(KeptOrder, FortyRunsInARowKeepTheCopiesOfTheLastTwenty) {
    ScratchFolder folder;
    batchtest::writeGene(folder / "LIVE.DNA", 40, "EVE", batchtest::lively);
    // Quick runs: most of them share a second, which is what took the freed names again.
    std::vector<std::string> said;
    for (int run = 1; run <= 40; ++run) {
        Program quick(folder.path(), {"--headless", "--mute", "--trials", std::to_string(run), "LIVE"});
        ASSERT_EQ(quick.wait(), 0) << quick.err();
        said.push_back(lastReferencePath(quick.err()));
        ASSERT_NE(said.back(), "") << quick.err();
    }
    const std::vector<fs::path> copies = recoveryCopies(recoveryFolderOf(folder.path()), "LIVE");
    const std::vector<fs::path> lastTwenty(said.end() - 20, said.end());
    EXPECT_EQ(copies, lastTwenty);
    EXPECT_EQ(std::set<fs::path>(lastTwenty.begin(), lastTwenty.end()).size(), 20u)
        << "two runs shared a name";
}

// Kept files in one folder: numbered ones the program made, and older local-time ones.
class KeptFolderOrder : public ::testing::Test {
protected:
    // A file made now, with a time of writing as far from now as given: a clock set wrong.
    // (Setting that time is itself a change of the file's entry, made now.)
    fs::path make(const StampedName& name, std::chrono::seconds writtenFromNow = {},
                  std::string_view bytes = "x") {
        // The kernel keeps entry changes to the tick of its clock (a few milliseconds): older
        // names, ordered by them, are made a tick apart as they were made seconds apart.
        if (name.sequence == 0) std::this_thread::sleep_for(10ms);
        const fs::path path = scratch / "kept" / stampedFileName(name);
        batchtest::writeBytes(path, bytes);
        fs::last_write_time(path, fs::file_time_type::clock::now() + writtenFromNow);
        return path;
    }
    std::vector<fs::path> order() const {
        std::vector<fs::path> paths;
        for (const KeptFile& kept : listKeptFiles(scratch / "kept")) paths.push_back(kept.path);
        return paths;
    }
    void SetUp() override { fs::create_directories(scratch / "kept"); }
    ScratchFolder scratch;
};

TEST_F(KeptFolderOrder, NumbersDecideWhateverTheStampsAndTheFilesTimesSay) {
    // Made one after another; the clock and the zone are set against the order at every step.
    const fs::path older = make({"G", "20301231-235959", 0, 1}, 200h);
    const fs::path olderSameSecond = make({"G", "20301231-235959", 0, 2});
    const fs::path olderBehind = make({"G", "20000101-000000", 0, 1}, -300h);
    const fs::path second = make({"G", "20000101T000000Z", 10, 1}, -100h);
    const fs::path first = make({"G", "20991231T235959Z", 9, 1}, 100h);
    const fs::path sameSecondB = make({"G", "20270101T000000Z", 12, 1}, -100h);
    const fs::path sameSecondA = make({"G", "20270101T000000Z", 11, 1});
    // Written again later, as a recovery copy is: its number still decides.
    fs::last_write_time(first, fs::file_time_type::clock::now() + 1000h);
    EXPECT_EQ(order(), (std::vector<fs::path>{older, olderSameSecond, olderBehind, first, second,
                                              sameSecondA, sameSecondB}));
}

TEST_F(KeptFolderOrder, ASaveKeepsTheFiftyLatestAndTheOneItKept) {
    // Sixty older files, stamped backwards in time and with times of writing all over the place.
    std::vector<fs::path> made;
    for (int i = 0; i < 60; ++i) {
        made.push_back(make({"G", "20300101-0000" + std::to_string(10 + (59 - i) % 50), 0, 1 + i / 50},
                            std::chrono::hours((i * 37) % 11 - 5)));
    }
    batchtest::writeBytes(scratch / "G.DNA", "the gene replaced");
    const auto kept = writeGeneFileKeepingReplaced(scratch / "G.DNA", 1, "GOD", "ACG", scratch / "kept");
    ASSERT_TRUE(kept);
    std::vector<fs::path> expected(made.end() - 49, made.end());
    expected.push_back(*kept);
    EXPECT_EQ(order(), expected);
    EXPECT_EQ(readBytes(*kept), "the gene replaced");
}

TEST_F(KeptFolderOrder, TheFoldersNumbersAreNeverGivenTwice) {
    // The count and the names each vouch for the numbers given: losing either, or pruning the
    // files, never brings a number back.
    EXPECT_EQ(takeKeptSequence(scratch / "kept"), 1u);
    EXPECT_EQ(takeKeptSequence(scratch / "kept"), 2u);
    const fs::path named = make({"G", "20270101T000000Z", 40, 1});
    EXPECT_EQ(takeKeptSequence(scratch / "kept"), 41u);
    fs::remove(named);
    EXPECT_EQ(takeKeptSequence(scratch / "kept"), 42u);
    fs::remove(scratch / "kept" / ".sequence");
    make({"G", "20270101T000000Z", 42, 1});
    EXPECT_EQ(takeKeptSequence(scratch / "kept"), 43u);
    batchtest::writeBytes(scratch / "kept" / ".sequence", "garbage");
    EXPECT_EQ(takeKeptSequence(scratch / "kept"), 43u);
}

TEST_F(KeptFolderOrder, OlderRecoveryCopiesAreListedAndPrunedBeforeNumberedOnes) {
    // A folder kept by an earlier version: local-time names, made in this order whatever their
    // stamps say; then three numbered copies.
    std::vector<fs::path> older;
    for (int i = 0; i < 19; ++i) {
        older.push_back(make({"G", "20300101-0000" + std::to_string(30 - i), 0, 1},
                             std::chrono::hours(i % 3), geneFileBytes(1, "GOD", "ACGT")));
    }
    std::vector<fs::path> numbered;
    for (std::uint64_t n : {7u, 8u, 9u}) {
        numbered.push_back(make({"G", "20000101T000000Z", n, 1}, {}, geneFileBytes(2, "GOD", "ACGT")));
    }

    const std::vector<KeptRecoveryCopy> listed = listRecoveryCopies(scratch / "kept", "G");
    ASSERT_EQ(listed.size(), 22u);
    EXPECT_EQ(listed.front().path, older.front());
    EXPECT_FALSE(listed.front().origin);
    EXPECT_EQ(listed.back().path, numbered.back());

    pruneRecoveryCopies(scratch / "kept", "G", 20);
    std::vector<fs::path> expected(older.begin() + 2, older.end());
    expected.insert(expected.end(), numbered.begin(), numbered.end());
    EXPECT_EQ(order(), expected);
}

}  // namespace
}  // namespace codon::recoverytest
