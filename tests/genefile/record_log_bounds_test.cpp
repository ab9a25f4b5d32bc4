// A record log that stops by itself before the disk is full: past its limit, or with less than
// its reserve free on a planted file system; the log left whole, and the file system asked
// seldom.
#include "genefile/record_log.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "scratch_folder.h"

namespace codon {
namespace {

using testfiles::readBytes;
using testfiles::ScratchFolder;

// A file system of plannedTotal bytes on which plannedFree are free before the log is written:
// what the log puts in its file is taken from what is free, as a real disk does.
struct PlantedDisk {
    static inline std::uint64_t plannedTotal = 0;
    static inline std::uint64_t plannedFree = 0;
    static inline int asked = 0;
    static bool freeSpace(int descriptor, FreeSpace& space) {
        ++asked;
        struct stat status {};
        if (::fstat(descriptor, &status) != 0) return false;
        const auto used = static_cast<std::uint64_t>(status.st_size);
        space.total = plannedTotal;
        space.available = plannedFree > used ? plannedFree - used : 0;
        return true;
    }
    static RecordLogWriting writing(std::uint64_t total, std::uint64_t free, RecordLogBounds bounds) {
        plannedTotal = total;
        plannedFree = free;
        asked = 0;
        RecordLogWriting writing;
        writing.freeSpace = &PlantedDisk::freeSpace;
        writing.bounds = bounds;
        return writing;
    }
};

std::string dnaNumbered(int i) { return std::string(static_cast<std::size_t>(40 + i % 90), "ACGT"[i % 4]); }

// Appends numbered lines until the log stops by itself (or count lines are in); returns the
// log's expected bytes, and how many lines went in.
struct Appended {
    std::string expected;
    int lines = 0;
    RecordLogStop stop = RecordLogStop::none;
    int stops = 0;
};
Appended appendUntilStopped(RecordLog& log, int count) {
    Appended result{recordLogHeader("ABC", "GOD")};
    for (int i = 0; i < count; ++i) {
        const RecordLogStop stop = log.appendRecord(dnaNumbered(i), i, 2.0f);
        if (stop != RecordLogStop::none) {
            result.stop = stop;
            ++result.stops;
            continue;
        }
        if (result.stops == 0) {
            result.expected += recordLine(dnaNumbered(i), i, 2.0f);
            ++result.lines;
        }
    }
    return result;
}

class RecordLogBoundsTest : public ::testing::Test {
protected:
    ScratchFolder folder;
    std::filesystem::path path = folder / "KIROKU.DAT";
};

TEST_F(RecordLogBoundsTest, ALimitStopsBeforeTheLineThatWouldPassItAndClosesTheLogWhole) {
    const std::size_t header = recordLogHeader("ABC", "GOD").size();
    // Below the headers, between lines, on a line's very end, and one the log never reaches.
    const struct {
        std::uint64_t limit;
        bool reached;
    } cases[] = {{1, true},    {header, true}, {header + 1, true},
                 {3000, true}, {5000, true},   {1u << 20, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("limit " + std::to_string(c.limit));
        RecordLogWriting writing;
        writing.bounds.limitBytes = c.limit;
        RecordLog log(writing);
        log.openRecordLog(path, "ABC", "GOD");
        const Appended appended = appendUntilStopped(log, 200);
        const std::string written = readBytes(path);
        if (!c.reached) {
            EXPECT_EQ(appended.stop, RecordLogStop::none);
            EXPECT_TRUE(log.isOpen());
            log.closeRecordLog();
            EXPECT_EQ(readBytes(path), appended.expected);
            continue;
        }
        EXPECT_EQ(appended.stop, RecordLogStop::limitReached);
        // Once: a stopped log is closed and takes no more lines.
        EXPECT_EQ(appended.stops, 1);
        EXPECT_FALSE(log.isOpen());
        EXPECT_EQ(written, appended.expected);
        EXPECT_EQ(log.size(), written.size());
        if (c.limit >= header) {
            EXPECT_LE(written.size(), c.limit);
            EXPECT_GT(written.size() + recordLine(dnaNumbered(appended.lines), appended.lines, 2.0f).size(),
                      c.limit);
        } else {
            EXPECT_EQ(written.size(), header) << "the headers always go in";
        }
        EXPECT_EQ(recordLogStopReason(appended.stop, log),
                  "it reached its limit of " + byteSizeWords(c.limit));
    }
}

TEST_F(RecordLogBoundsTest, TheReserveStopsTheLogBeforeTheDiskRunsShortOfIt) {
    constexpr std::uint64_t kib = 1024;
    const struct {
        const char* what;
        std::uint64_t total, free;
        RecordLogBounds bounds;
        std::uint64_t reserve;  // what must stay free, to within the 4 KiB between two looks
        bool reached;
    } cases[] = {
        {"a size", 10'000 * kib, 300 * kib, {std::nullopt, 200 * kib, std::nullopt}, 200 * kib, true},
        {"a share", 1'000 * kib, 300 * kib, {std::nullopt, std::nullopt, 25.0}, 250 * kib, true},
        {"the smaller of both", 1'000 * kib, 300 * kib, {std::nullopt, 250 * kib, 20.0}, 200 * kib, true},
        {"the smaller of both, the other way",
         1'000 * kib,
         300 * kib,
         {std::nullopt, 150 * kib, 25.0},
         150 * kib,
         true},
        {"a disk already short of it",
         1'000 * kib,
         100 * kib,
         {std::nullopt, 200 * kib, std::nullopt},
         200 * kib,
         true},
        {"room to spare", 1'000 * kib, 900 * kib, {std::nullopt, 100 * kib, std::nullopt}, 100 * kib, false},
        {"no reserve", 1'000 * kib, 100 * kib, {}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordLog log(PlantedDisk::writing(c.total, c.free, c.bounds));
        log.openRecordLog(path, "ABC", "GOD");
        const Appended appended = appendUntilStopped(log, 3000);
        if (log.isOpen()) log.closeRecordLog();
        const std::string written = readBytes(path);
        EXPECT_EQ(written, appended.expected);
        if (!c.reached) {
            EXPECT_EQ(appended.stop, RecordLogStop::none);
            continue;
        }
        EXPECT_EQ(appended.stop, RecordLogStop::reserveReached);
        EXPECT_EQ(appended.stops, 1);
        if (c.free <= c.reserve) {
            EXPECT_EQ(appended.lines, 0) << "a disk short of the reserve takes the headers alone";
        } else {
            const std::uint64_t leftFree = c.free - written.size();
            EXPECT_GE(leftFree + 4 * kib, c.reserve);
            EXPECT_LE(leftFree, c.reserve + 4 * kib) << "stopped long before the reserve";
        }
        // Asked now and then, not before every line.
        EXPECT_LT(PlantedDisk::asked, appended.lines / 4 + 2);
        EXPECT_EQ(recordLogStopReason(appended.stop, log),
                  "less than " + byteSizeWords(c.reserve) + " would stay free on its disk");
    }
}

TEST_F(RecordLogBoundsTest, AFreshLogAsksTheDiskAgainAtItsFirstLine) {
    // The first log left plenty; the disk then filled up by other means before K was pressed.
    RecordLog log(PlantedDisk::writing(1u << 30, 1u << 29, {std::nullopt, 1u << 20, std::nullopt}));
    log.openRecordLog(path, "ABC", "GOD");
    EXPECT_EQ(log.appendRecord("ACGT", 1, 1.0f), RecordLogStop::none);
    log.closeRecordLog();
    PlantedDisk::plannedFree = 1u << 19;
    log.openRecordLog(path, "ABC", "GOD");
    EXPECT_EQ(log.appendRecord("ACGT", 1, 1.0f), RecordLogStop::reserveReached);
    EXPECT_EQ(readBytes(path), recordLogHeader("ABC", "GOD"));
}

TEST(ByteSizeWords, SmallSizesInBytesLargerOnesInBinaryUnits) {
    const struct {
        std::uint64_t bytes;
        const char* words;
    } cases[] = {{0, "0 bytes"},          {1, "1 byte"},
                 {10239, "10239 bytes"},  {10240, "10.0 KiB"},
                 {1536000, "1.5 MiB"},    {1ull << 30, "1.0 GiB"},
                 {5ull << 40, "5.0 TiB"}, {5000ull << 40, "5000.0 TiB"}};
    for (const auto& c : cases) EXPECT_EQ(byteSizeWords(c.bytes), c.words) << c.bytes;
}

}  // namespace
}  // namespace codon
