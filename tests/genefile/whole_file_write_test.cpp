// Tests of writeFileWhole beside what the commands' tests show (faults of the target and the
// disk): a writer that fails part way, and the lock of a log that a run is recording into.
#include <gtest/gtest.h>

#include <stdexcept>

#include "genefile/file_failure.h"
#include "genefile/file_replacement.h"
#include "genefile/record_log.h"
#include "genefile/scratch_folder.h"

namespace codon {
namespace {

using testfiles::readBytes;
using testfiles::ScratchFolder;
using testfiles::writeBytes;

bool holdsOnly(const std::filesystem::path& folder, std::size_t count) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                  std::filesystem::directory_iterator())) == count;
}

TEST(WriteFileWhole, AWriterThatFailsPartWayLeavesTheOldFileAndNoTemporary) {
    ScratchFolder folder;
    const auto path = folder / "picture.png";
    writeBytes(path, "old");
    EXPECT_THROW(writeFileWhole(path,
                                [](std::FILE* file) {
                                    std::fputs("half a picture", file);
                                    throw std::runtime_error("the picture could not be made");
                                }),
                 std::runtime_error);
    EXPECT_EQ(readBytes(path), "old");
    EXPECT_TRUE(holdsOnly(folder.path(), 1));

    // A writer that succeeds replaces it, with nothing left beside it.
    writeFileWhole(path, [](std::FILE* file) { std::fputs("new", file); });
    EXPECT_EQ(readBytes(path), "new");
    EXPECT_TRUE(holdsOnly(folder.path(), 1));
}

TEST(WriteFileWhole, ALogARunRecordsIntoIsNeitherReopenedNorReplaced) {
    ScratchFolder folder;
    const auto path = folder / "KIROKU.DAT";
    RecordLog first;
    first.openRecordLog(path, "A", "GOD");
    first.appendRecord("ACGT", 1, 5.0f);
    {
        RecordLog second;
        EXPECT_THROW(second.openRecordLog(path, "B", "GOD"), RecordLogInUse);
        EXPECT_FALSE(second.isOpen());
    }
    try {
        writeFileWhole(path, "a saved gene");
        ADD_FAILURE() << "the log being recorded was replaced";
    } catch (const FileFailure& failure) {
        EXPECT_EQ(failure.code(), FailureCode::badPath);
    }
    first.closeRecordLog();
    EXPECT_EQ(readBytes(path), recordLogHeader("A", "GOD") + recordLine("ACGT", 1, 5.0f));
    // Closed, it is an ordinary file again.
    RecordLog again;
    again.openRecordLog(path, "B", "GOD");
    again.closeRecordLog();
    EXPECT_EQ(readBytes(path), recordLogHeader("B", "GOD"));
}

}  // namespace
}  // namespace codon
