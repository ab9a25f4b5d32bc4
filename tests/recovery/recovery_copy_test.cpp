// Tests of the recovery copy as the run tells it of its reference: written soon after the first
// acceptance, then no more often than its interval but never left behind, following a rename,
// and written once more, whole and under the gene's name, when the run is over.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <set>
#include <thread>

#include "genefile/file_failure.h"
#include "genefile/kept_files.h"
#include "recovery/recovery_copy.h"
#include "recovery/recovery_slot.h"
#include "recovery/program_runs.h"

namespace codon::recoverytest {
namespace {

using namespace std::chrono_literals;

GeneRecord gene(std::string name, std::string parent, std::int32_t age, std::string dna) {
    return GeneRecord{std::move(name), std::move(parent), age, std::move(dna)};
}

// Waits, for limit at most, until the copy has been written so many times.
bool waitForWrites(const RecoveryCopy& copy, int writes, std::chrono::milliseconds limit = 60s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (copy.writesDone() < writes && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(5ms);
    }
    return copy.writesDone() >= writes;
}

// The runs of these tests start at one moment, so that the names of their copies are known.
constexpr std::time_t runStart = 1798000000;

class RecoveryCopyTest : public ::testing::Test {
protected:
    fs::path folder() const { return scratch / "state" / "recovery"; }
    // The copy of the gene under the folder's number for it.
    fs::path copyPath(const std::string& name, int sequence) const {
        return folder() / stampedFileName(StampedName{name, fileTimeStamp(runStart),
                                                      static_cast<std::uint64_t>(sequence)});
    }
    // What the newest copy of the gene holds.
    std::string kept(const std::string& name) const {
        const std::vector<fs::path> copies = recoveryCopies(folder(), name);
        return copies.empty() ? "(no copy of " + name + ")" : readBytes(copies.back());
    }
    std::size_t dnaFilesInFolder() const {
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator(folder()))
            count += entry.path().extension() == ".DNA";
        return count;
    }

    ScratchFolder scratch;
};

TEST_F(RecoveryCopyTest, TheFirstAcceptanceIsWrittenAndLaterOnesWaitForTheInterval) {
    RecoveryCopy copy(folder(), std::chrono::hours(1), runStart);
    copy.referenceChanged(gene("NUKL", "GOD", 7, "ATG"), 10, 0, ReferenceChange::loaded);
    // The loaded gene is in its own file: nothing is written for it, only the name claimed.
    EXPECT_EQ(copy.writesDone(), 0);
    EXPECT_EQ(dnaFilesInFolder(), 0u);
    EXPECT_EQ(copy.pathFor("NUKL"), copyPath("NUKL", 1));
    EXPECT_TRUE(recoveryCopyIsLive(copyPath("NUKL", 1)));

    copy.referenceChanged(gene("NUKL", "GOD", 9, "ATGC"), 20, 0, ReferenceChange::accepted);
    ASSERT_TRUE(waitForWrites(copy, 1));
    EXPECT_EQ(kept("NUKL"), geneFileBytes(9, "GOD", "ATGC"));

    // Within the interval the acceptances are only kept in memory: the writing thread, given
    // time enough to act on them, leaves the file as it was.
    copy.referenceChanged(gene("NUKL", "GOD", 12, "ATGCA"), 30, 0, ReferenceChange::accepted);
    copy.referenceChanged(gene("NUKL", "GOD", 15, "ATGCAT"), 40, 0, ReferenceChange::accepted);
    EXPECT_FALSE(waitForWrites(copy, 2, 1s));
    EXPECT_EQ(kept("NUKL"), geneFileBytes(9, "GOD", "ATGC"));
    EXPECT_EQ(copy.latest()->dna, "ATGCAT");

    // The final copy is what the run ended with, whatever the interval, under the folder's
    // next number: the newest copy of the folder.
    const fs::path path = copy.keepFinal(gene("NUKL", "GOD", 15, "ATGCAT"));
    EXPECT_EQ(path, copyPath("NUKL", 2));
    EXPECT_FALSE(fs::exists(copyPath("NUKL", 1)));
    EXPECT_EQ(kept("NUKL"), geneFileBytes(15, "GOD", "ATGCAT"));
    GeneRecord reloaded = readGene(path);
    EXPECT_EQ(reloaded.birthGeneration, 15);
    EXPECT_EQ(reloaded.parentName, "GOD");
    EXPECT_EQ(reloaded.dna, "ATGCAT");
}

TEST_F(RecoveryCopyTest, OnceTheRunIsOverOnlyTheCopyIsLeftAndItIsNoLongerLive) {
    {
        RecoveryCopy copy(folder(), std::chrono::hours(1), runStart);
        copy.referenceChanged(gene("NUKL", "GOD", 7, "ATG"), 10, 0, ReferenceChange::loaded);
        copy.keepFinal(gene("NUKL", "GOD", 9, "ATGC"));
    }
    // The copy, and the folder's count of the numbers it has given.
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder()))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{copyPath("NUKL", 2).filename().string(), ".sequence"}));
    EXPECT_FALSE(recoveryCopyIsLive(copyPath("NUKL", 2)));
}

TEST_F(RecoveryCopyTest, RunsStartedInTheSameSecondEachClaimANameOfTheirOwn) {
    RecoveryCopy first(folder(), std::chrono::hours(1), runStart);
    RecoveryCopy second(folder(), std::chrono::hours(1), runStart);
    first.referenceChanged(gene("NUKL", "GOD", 0, "A"), 10, 0, ReferenceChange::loaded);
    second.referenceChanged(gene("NUKL", "GOD", 0, "A"), 10, 0, ReferenceChange::loaded);
    EXPECT_EQ(first.pathFor("NUKL"), copyPath("NUKL", 1));
    EXPECT_EQ(second.pathFor("NUKL"), copyPath("NUKL", 2));
    // Each ends under a number of its own too, the later ending with the higher.
    const fs::path b = second.keepFinal(gene("NUKL", "GOD", 2, "ACG"));
    const fs::path a = first.keepFinal(gene("NUKL", "GOD", 1, "AC"));
    EXPECT_EQ(b, copyPath("NUKL", 3));
    EXPECT_EQ(a, copyPath("NUKL", 4));
    EXPECT_EQ(readBytes(a), geneFileBytes(1, "GOD", "AC"));
    EXPECT_EQ(readBytes(b), geneFileBytes(2, "GOD", "ACG"));
}

TEST_F(RecoveryCopyTest, PruningKeepsTheNewestAndNeverTheCopyOfARunStillGoing) {
    // The oldest run is still going, its copy written; 22 later ones have ended.
    RecoveryCopy going(folder(), std::chrono::hours(1), runStart);
    going.referenceChanged(gene("NUKL", "GOD", 0, "A"), 10, 0, ReferenceChange::loaded);
    going.referenceChanged(gene("NUKL", "GOD", 1, "AC"), 10, 0, ReferenceChange::accepted);
    ASSERT_TRUE(waitForWrites(going, 1));
    const fs::path goingCopy = going.pathFor("NUKL");
    for (int run = 1; run <= 22; ++run) {
        RecoveryCopy ended(folder(), std::chrono::hours(1), runStart + run);
        ended.referenceChanged(gene("NUKL", "GOD", 0, "A"), 10, 0, ReferenceChange::loaded);
        ended.keepFinal(gene("NUKL", "GOD", run, "AC"));
    }
    // Another gene's copies are not counted with these.
    RecoveryCopy other(folder(), std::chrono::hours(1), runStart - 100);
    other.referenceChanged(gene("TOTEM", "GOD", 0, "A"), 10, 0, ReferenceChange::loaded);
    other.keepFinal(gene("TOTEM", "GOD", 1, "AC"));

    const auto copies = recoveryCopies(folder(), "NUKL");
    // The newest 20 (runs 3 to 22), and the live one though it is the oldest.
    ASSERT_EQ(copies.size(), 21u);
    EXPECT_EQ(copies.front(), goingCopy);
    EXPECT_EQ(readGene(copies[1]).birthGeneration, 3);
    EXPECT_EQ(readGene(copies.back()).birthGeneration, 22);
    EXPECT_EQ(recoveryCopies(folder(), "TOTEM").size(), 1u);

    // The long run ends after them all: its copy is the newest, and the next run's pruning
    // leaves it, taking the oldest of the short runs instead.
    const fs::path ended = going.keepFinal(gene("NUKL", "GOD", 100, "ACGT"));
    RecoveryCopy next(folder(), std::chrono::hours(1), runStart + 50);
    next.referenceChanged(gene("NUKL", "GOD", 0, "A"), 10, 0, ReferenceChange::loaded);
    const auto after = recoveryCopies(folder(), "NUKL");
    ASSERT_EQ(after.size(), 19u);
    EXPECT_EQ(after.back(), ended);
    EXPECT_EQ(readGene(ended).birthGeneration, 100);
    EXPECT_EQ(readGene(after.front()).birthGeneration, 5);
}

TEST_F(RecoveryCopyTest, AnAcceptanceWithinTheIntervalIsWrittenOnceTheIntervalIsUp) {
    RecoveryCopy copy(folder(), 1s, runStart);
    copy.referenceChanged(gene("NUKL", "GOD", 0, "A"), 10, 0, ReferenceChange::loaded);
    copy.referenceChanged(gene("NUKL", "GOD", 1, "AC"), 10, 0, ReferenceChange::accepted);
    ASSERT_TRUE(waitForWrites(copy, 1));
    EXPECT_EQ(kept("NUKL"), geneFileBytes(1, "GOD", "AC"));
    // Right after a write, and then no acceptance for good: it must not be lost all the same.
    copy.referenceChanged(gene("NUKL", "GOD", 2, "ACG"), 10, 0, ReferenceChange::accepted);
    EXPECT_TRUE(waitForWrites(copy, 2));
    EXPECT_EQ(kept("NUKL"), geneFileBytes(2, "GOD", "ACG"));
}

// The interval is counted from the last write: a copy asked for within it is written once it is
// up and not before, and one asked for after it is written at once.
TEST_F(RecoveryCopyTest, WritesComeNoSoonerThanTheIntervalAndAtOnceAfterIt) {
    using Clock = std::chrono::steady_clock;
    constexpr auto interval = 700ms;
    RecoveryCopy copy(folder(), interval, runStart);
    copy.referenceChanged(gene("NUKL", "GOD", 0, "A"), 10, 0, ReferenceChange::loaded);
    const Clock::time_point firstAsked = Clock::now();
    copy.referenceChanged(gene("NUKL", "GOD", 1, "AC"), 10, 0, ReferenceChange::accepted);
    ASSERT_TRUE(waitForWrites(copy, 1));
    copy.referenceChanged(gene("NUKL", "GOD", 2, "ACG"), 10, 0, ReferenceChange::accepted);
    ASSERT_TRUE(waitForWrites(copy, 2));
    // The first write began after it was asked for, so the second cannot be seen sooner.
    EXPECT_GE(Clock::now() - firstAsked, interval);
    EXPECT_EQ(kept("NUKL"), geneFileBytes(2, "GOD", "ACG"));

    // Long after the last write: the next acceptance is written, by a thread that waits for
    // it rather than spinning.
    std::this_thread::sleep_for(2 * interval);
    copy.referenceChanged(gene("NUKL", "GOD", 3, "ACGT"), 10, 0, ReferenceChange::accepted);
    ASSERT_TRUE(waitForWrites(copy, 3));
    EXPECT_EQ(kept("NUKL"), geneFileBytes(3, "GOD", "ACGT"));
}

// The folders made for the copy are the user's alone, whatever the file-mode mask lets through.
TEST_F(RecoveryCopyTest, TheFoldersMadeForTheCopyAreReadableByTheirOwnerOnly) {
    const ::mode_t previousMask = ::umask(022);
    RecoveryCopy copy(folder(), std::chrono::hours(1), runStart);
    copy.referenceChanged(gene("NUKL", "GOD", 0, "A"), 10, 0, ReferenceChange::loaded);
    copy.keepFinal(gene("NUKL", "GOD", 0, "A"));
    ::umask(previousMask);
    for (const fs::path& made : {scratch / "state", folder()}) {
        struct ::stat status {};
        ASSERT_EQ(::stat(made.c_str(), &status), 0) << made;
        EXPECT_EQ(status.st_mode & 07777, 0700u) << made;
    }
}

TEST_F(RecoveryCopyTest, ABranchToAnEarlierIndividualIsKeptLikeAnAcceptance) {
    RecoveryCopy copy(folder(), std::chrono::hours(1), runStart);
    copy.referenceChanged(gene("NUKL", "GOD", 0, "ACGT"), 10, 0, ReferenceChange::loaded);
    copy.referenceChanged(gene("NUKL", "GOD", 0, "ACGT"), 10, 0, ReferenceChange::branched);
    ASSERT_TRUE(waitForWrites(copy, 1));
    EXPECT_EQ(kept("NUKL"), geneFileBytes(0, "GOD", "ACGT"));
}

TEST_F(RecoveryCopyTest, ARenameMovesTheCopyToTheNewName) {
    RecoveryCopy copy(folder(), std::chrono::hours(1), runStart);
    copy.referenceChanged(gene("NUKL", "GOD", 0, "A"), 10, 0, ReferenceChange::loaded);
    copy.referenceChanged(gene("NUKL", "GOD", 3, "AC"), 10, 0, ReferenceChange::accepted);
    ASSERT_TRUE(waitForWrites(copy, 1));
    // A save named the gene BEST and made its old name the parent's.
    copy.geneRenamed(gene("BEST", "NUKL", 3, "AC"));
    EXPECT_EQ(copy.latest()->geneName, "BEST");
    EXPECT_EQ(copy.latest()->parentName, "NUKL");
    copy.keepFinal(*copy.latest());
    EXPECT_EQ(kept("BEST"), geneFileBytes(3, "NUKL", "AC"));
    // The copy written under the former name stays as it was.
    EXPECT_EQ(kept("NUKL"), geneFileBytes(3, "GOD", "AC"));
}

TEST_F(RecoveryCopyTest, AFolderThatCannotBeMadeFailsTheFinalCopy) {
    batchtest::writeBytes(scratch / "state", "a file where the folder would go");
    RecoveryCopy copy(folder(), std::chrono::hours(1), runStart);
    copy.referenceChanged(gene("NUKL", "GOD", 0, "A"), 10, 0, ReferenceChange::loaded);
    EXPECT_THROW(copy.keepFinal(gene("NUKL", "GOD", 0, "A")), FileFailure);
}

}  // namespace
}  // namespace codon::recoverytest
