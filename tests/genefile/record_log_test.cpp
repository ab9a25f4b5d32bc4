// The record log: header and record lines byte for byte, the 512-byte buffer, and a log that
// fails while it is written.
#include "genefile/record_log.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "failing_log_writes.h"
#include "failure_printing.h"
#include "genefile/file_failure.h"
#include "scratch_folder.h"

namespace codon {
namespace {

using testfiles::readBytes;
using testfiles::ScratchFolder;

// "遺伝子名=", "親遺伝子=" and the column names in Shift-JIS.
const std::string geneLabel =
    "\x88\xe2\x93\x60\x8e\x71\x96\xbc"
    "=";
const std::string parentLabel =
    "\x90\x65\x88\xe2\x93\x60\x8e\x71"
    "=";
// This line is the same for each log, whatever the names. Spelling the bytes out keeps the
// expected text independent of the source encoding and of any conversion function.
const std::string columnLine =
    "\"\x92\x61\x90\xb6\x90\xa2\x91\xe3\",\"\x90\xb6\x96\xbd\x92\x6c\","
    "\"\x88\xe2\x93\x60\x8e\x71\x92\xb7\",\"\x88\xe2\x93\x60\x8e\x71\"\r\n";

TEST(RecordLogHeader, NamesGoInUnchanged) {
    struct Case {
        std::string geneName;
        std::string parentName;
        std::string firstLine;
    };
    // Nothing is escaped or doubled: the name A"B leaves a bare quote inside the quoted field. A
    // reader therefore cannot take the next quote as the end of a name.
    const std::vector<Case> cases = {
        {"X", "GOD", "\"" + geneLabel + "X\",\"" + parentLabel + "GOD\"\r\n"},
        {"A\"B", "C,D", "\"" + geneLabel + "A\"B\",\"" + parentLabel + "C,D\"\r\n"},
        {"", "", "\"" + geneLabel + "\",\"" + parentLabel + "\"\r\n"},
        {"\x88\xe2", "POOL/ABC", "\"" + geneLabel + "\x88\xe2\",\"" + parentLabel + "POOL/ABC\"\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.geneName);
        EXPECT_EQ(recordLogHeader(c.geneName, c.parentName), c.firstLine + columnLine);
    }
}

TEST(RecordLine, PrintedFieldsThenQuotedDna) {
    struct Case {
        std::string dna;
        std::int32_t birthGeneration;
        float lifeValue;
        std::string line;
    };
    const std::string thirty(30, 'A');
    const std::string longest(32767, 'T');
    // A number that is not negative has a space where the minus sign would be, and a fraction
    // below one has no leading zero, so 0.5 becomes .5. The length counts the bytes between the
    // outer quotes: A"C gives 3, with its inner quote left as it is.
    const std::vector<Case> cases = {
        {thirty, 101, 4096.0f, " 101 , 4096 , 30 ,\"" + thirty + "\"\r\n"},
        {"ACG", -5, 0.0f, "-5 , 0 , 3 ,\"ACG\"\r\n"},
        {"ACG", 0, 0.5f, " 0 , .5 , 3 ,\"ACG\"\r\n"},
        {"", 7, 12.0f, " 7 , 12 , 0 ,\"\"\r\n"},
        {"A\"C", 2147483647, 7584.0f, " 2147483647 , 7584 , 3 ,\"A\"C\"\r\n"},
        {longest, 1, 1.0f, " 1 , 1 , 32767 ,\"" + longest + "\"\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.birthGeneration);
        EXPECT_EQ(recordLine(c.dna, c.birthGeneration, c.lifeValue), c.line);
    }
}

class RecordLogFile : public ::testing::Test {
protected:
    // Must stay declared before path, whose initializer uses it. The fixture is built anew for
    // each test, so no log is left over from another one, and a RecordLog local to the test is
    // gone before the folder is removed.
    ScratchFolder folder;
    std::filesystem::path path = folder / "KIROKU.DAT";
};

TEST_F(RecordLogFile, OpenedAndClosedAtOnceHoldsTheHeaders) {
    RecordLog log;
    EXPECT_FALSE(log.isOpen());
    log.openRecordLog(path, "X", "GOD");
    EXPECT_TRUE(log.isOpen());
    log.closeRecordLog();
    EXPECT_FALSE(log.isOpen());
    EXPECT_EQ(readBytes(path), recordLogHeader("X", "GOD"));
}

TEST_F(RecordLogFile, RecordsFollowTheHeadersInOrder) {
    RecordLog log;
    log.openRecordLog(path, "ABC", "GOD");
    log.appendRecord("ACGT", 3, 10.0f);
    log.appendRecord("ACGTT", 9, 12.0f);
    log.closeRecordLog();
    EXPECT_EQ(readBytes(path),
              recordLogHeader("ABC", "GOD") + recordLine("ACGT", 3, 10.0f) + recordLine("ACGTT", 9, 12.0f));
}

TEST_F(RecordLogFile, OpeningAgainStartsAFreshLog) {
    RecordLog log;
    log.openRecordLog(path, "ABC", "GOD");
    // The first log is made much longer than the second, so bytes left behind by a reopening that
    // did not truncate the file would show.
    log.appendRecord(std::string(2000, 'G'), 3, 10.0f);
    log.closeRecordLog();
    log.openRecordLog(path, "DEF", "ABC");
    log.closeRecordLog();
    EXPECT_EQ(readBytes(path), recordLogHeader("DEF", "ABC"));
}

TEST_F(RecordLogFile, OpeningWhileOpenClosesTheFirstLogComplete) {
    std::filesystem::path second = folder / "SECOND.DAT";
    RecordLog log;
    log.openRecordLog(path, "ABC", "GOD");
    log.appendRecord("ACGT", 3, 10.0f);
    log.openRecordLog(second, "DEF", "ABC");
    // Read before the second log is closed: the first one is short enough to sit in the buffer, so
    // its bytes are here only because opening the second log wrote them out.
    EXPECT_EQ(readBytes(path), recordLogHeader("ABC", "GOD") + recordLine("ACGT", 3, 10.0f));
    log.closeRecordLog();
    EXPECT_EQ(readBytes(second), recordLogHeader("DEF", "ABC"));
}

TEST_F(RecordLogFile, BytesReachTheDiskInWholeBuffersAndAtClose) {
    // The default, the page's (every byte at once) and another; the file ends the same.
    for (const std::size_t blockSize : {std::size_t{512}, std::size_t{1}, std::size_t{100}}) {
        SCOPED_TRACE("blocks of " + std::to_string(blockSize));
        RecordLogWriting writing;
        // The block size is set before the log is constructed from these settings.
        writing.blockSize = blockSize;
        RecordLog log(writing);
        log.openRecordLog(path, "ABC", "GOD");
        std::string expected = recordLogHeader("ABC", "GOD");
        std::vector<std::size_t> onDisk;
        std::vector<std::size_t> wholeBuffers;
        for (int i = 0; i < 40; ++i) {
            // The lengths run 0, 37, 74 and so on, wrapping at 300 (i = 9 gives 33), so the block
            // boundaries fall at different places within the records.
            std::string dna(static_cast<std::size_t>(i * 37 % 300), 'C');
            log.appendRecord(dna, i, 1.0f);
            expected += recordLine(dna, i, 1.0f);
            // The log is still open here, so this sees only what has left the buffer.
            std::string written = readBytes(path);
            EXPECT_EQ(written, expected.substr(0, written.size()));
            onDisk.push_back(written.size());
            // Integer division rounds down to whole blocks: with blocks of 512, 700 bytes logged
            // means 512 on disk and 188 waiting.
            wholeBuffers.push_back(expected.size() / blockSize * blockSize);
        }
        EXPECT_EQ(onDisk, wholeBuffers);
        if (blockSize == 1) {
            EXPECT_EQ(onDisk.back(), expected.size());
        } else {
            // The headers take 72 bytes and the first record, with an empty DNA, 16. These 88
            // bytes fill neither a block of 100 nor one of 512, so nothing is on disk yet.
            EXPECT_LT(onDisk.front(), blockSize);
        }
        log.closeRecordLog();
        EXPECT_EQ(readBytes(path), expected);
    }
}

// The headers are 72 bytes, well under the default buffer of 512, so opening alone writes none of
// them.
TEST_F(RecordLogFile, HeadersAloneStayInTheBuffer) {
    RecordLog log;
    log.openRecordLog(path, "ABC", "GOD");
    EXPECT_EQ(readBytes(path), "");
    log.closeRecordLog();
    EXPECT_EQ(readBytes(path), recordLogHeader("ABC", "GOD"));
}

TEST_F(RecordLogFile, DestructorClosesTheLogComplete) {
    {
        // The inner scope ends the log's life before the file is read; no close is called, so the
        // bytes can only come from the destructor.
        RecordLog log;
        log.openRecordLog(path, "ABC", "GOD");
        log.appendRecord("ACGT", 3, 10.0f);
    }
    EXPECT_EQ(readBytes(path), recordLogHeader("ABC", "GOD") + recordLine("ACGT", 3, 10.0f));
}

TEST_F(RecordLogFile, CreateFailures) {
    // Needed by the second case, which tries to open an existing folder as a log.
    std::filesystem::create_directory(folder / "SUB");
    struct Case {
        const char* label;
        std::filesystem::path path;
        FailureCode code;
    };
    const std::vector<Case> cases = {
        {"missing folder", folder / "NOWHERE" / "KIROKU.DAT", FailureCode::pathNotFound},
        {"a folder", folder / "SUB", FailureCode::badPath},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        RecordLog log;
        try {
            log.openRecordLog(c.path, "ABC", "GOD");
            ADD_FAILURE() << "opened";
        } catch (const FileFailure& failure) {
            EXPECT_EQ(failure.code(), c.code);
        }
        // A failed open must leave the log closed, not half open.
        EXPECT_FALSE(log.isOpen());
    }
}

// What a failed write leaves, for a disk that fills at every byte of a log: the whole lines that
// reached it and nothing of the line after them; the failure is reported once and the log closed.
TEST(RecordLogOnFullDisk, FailedWriteLeavesTheWholeLinesThatFit) {
    ScratchFolder folder;
    const auto path = folder / "KIROKU.DAT";
    std::vector<std::string> dnas;
    for (int i = 0; i < 12; ++i) dnas.push_back(std::string(static_cast<std::size_t>(i * 53 % 170), 'G'));
    std::string whole = recordLogHeader("ABC", "GOD");
    // The two header lines count as one unit: their common end is the first entry, so a disk with
    // room for the first header line alone keeps nothing.
    std::vector<std::size_t> lineEnds = {whole.size()};
    for (std::size_t i = 0; i < dnas.size(); ++i) {
        whole += recordLine(dnas[i], static_cast<std::int32_t>(i), 1.0f);
        lineEnds.push_back(whole.size());
    }
    for (std::size_t room = 0; room <= whole.size(); ++room) {
        SCOPED_TRACE("room for " + std::to_string(room) + " bytes");
        std::optional<FailureCode> failed;
        // Declared outside the block below, so the log outlives the failing disk and can be
        // examined and used again after it is gone.
        RecordLog log(testfiles::FailingLogWrites::writing());
        {
            testfiles::FailingLogWrites disk(room);
            try {
                log.openRecordLog(path, "ABC", "GOD");
                for (std::size_t i = 0; i < dnas.size(); ++i) {
                    log.appendRecord(dnas[i], static_cast<std::int32_t>(i), 1.0f);
                }
                log.closeRecordLog();
            } catch (const FileFailure& failure) {
                failed = failure.code();
            }
        }
        EXPECT_FALSE(log.isOpen());
        // lineEnds ascends, so the last end that fits is the largest. With room for 87 bytes the
        // 72 of the headers are kept, and with 88 the first record of 16 bytes is kept too. Below
        // 72 the file must be empty.
        std::size_t kept = 0;
        for (std::size_t end : lineEnds) {
            if (end <= room) kept = end;
        }
        EXPECT_EQ(readBytes(path), whole.substr(0, kept));
        // Only the last value of room holds the whole log, and only then does no failure occur.
        if (room < whole.size()) {
            EXPECT_EQ(failed, FailureCode::diskFull);
        } else {
            EXPECT_FALSE(failed.has_value());
        }
        // A closed log takes no lines and closes quietly.
        log.appendRecord("ACGT", 1, 1.0f);
        log.closeRecordLog();
    }
}

// The same with the kernel's own refusal: a file size limit stops the writes part way.
TEST(RecordLogOnFullDisk, FileSizeLimitLeavesWholeLines) {
    ScratchFolder folder;
    const auto path = folder / "KIROKU.DAT";
    std::string expected = recordLogHeader("ABC", "GOD");
    std::optional<FailureCode> failed;
    // Not a multiple of the 512-byte block: two blocks reach 1024, and the third can write only
    // 476 of its bytes before the limit.
    constexpr rlim_t limit = 1500;
    {
        rlimit previous{};
        ::getrlimit(RLIMIT_FSIZE, &previous);
        rlimit lowered = previous;
        // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft
        // one again afterwards.
        lowered.rlim_cur = limit;
        // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it
        // leaves the write to fail with an error that the log can report.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
        RecordLog log;
        try {
            log.openRecordLog(path, "ABC", "GOD");
            for (int i = 0; i < 100; ++i) {
                const std::string line = recordLine(std::string(97, 'T'), i, 2.0f);
                log.appendRecord(std::string(97, 'T'), i, 2.0f);
                // Headers of 72 bytes, ten records of 114 and two of 115 make 1442; a thirteenth
                // would make 1557. Appending that one fills the third block and throws, so this
                // line is not reached for it and the file must be cut back from 1500 to 1442.
                if (expected.size() + line.size() <= limit) expected += line;
            }
        } catch (const FileFailure& failure) {
            failed = failure.code();
        }
        ::setrlimit(RLIMIT_FSIZE, &previous);
        // The limit and the signal handler belong to the whole process, so both are put back
        // before other tests write files.
        std::signal(SIGXFSZ, previousHandler);
    }
    EXPECT_EQ(failed, FailureCode::diskFull);
    EXPECT_EQ(readBytes(path), expected);
}

TEST(RecordLogOnFullDisk, CloseReportsTheBufferThatCannotBeWritten) {
    ScratchFolder folder;
    const auto path = folder / "KIROKU.DAT";
    testfiles::FailingLogWrites disk(0);
    RecordLog log(disk.writing());
    // Opening succeeds even with no room, because the headers fit in the buffer and nothing is
    // written until the close.
    log.openRecordLog(path, "ABC", "GOD");
    try {
        log.closeRecordLog();
        ADD_FAILURE() << "closed without failure";
    } catch (const FileFailure& failure) {
        EXPECT_EQ(failure.code(), FailureCode::diskFull);
    }
    // The log counts as closed although the close threw, so its destructor has nothing left to
    // write.
    EXPECT_FALSE(log.isOpen());
    EXPECT_EQ(readBytes(path), "");
}

}  // namespace
}  // namespace codon
