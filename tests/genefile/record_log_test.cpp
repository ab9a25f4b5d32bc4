// The record log: header and record lines byte for byte, the 512-byte buffer, and a log that
// fails while it is written.
#include "genefile/record_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "failure_printing.h"
#include "genefile/file_failure.h"
#include "scratch_folder.h"

namespace codon {
namespace {

using testfiles::readBytes;
using testfiles::ScratchFolder;

// "遺伝子名=", "親遺伝子=" and the column names in Shift-JIS.
const std::string geneLabel = "\x88\xe2\x93\x60\x8e\x71\x96\xbc" "=";
const std::string parentLabel = "\x90\x65\x88\xe2\x93\x60\x8e\x71" "=";
const std::string columnLine =
    "\"\x92\x61\x90\xb6\x90\xa2\x91\xe3\",\"\x90\xb6\x96\xbd\x92\x6c\","
    "\"\x88\xe2\x93\x60\x8e\x71\x92\xb7\",\"\x88\xe2\x93\x60\x8e\x71\"\r\n";

TEST(RecordLogHeader, NamesGoInUnchanged) {
    struct Case {
        std::string geneName;
        std::string parentName;
        std::string firstLine;
    };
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
    EXPECT_EQ(readBytes(path), recordLogHeader("ABC", "GOD") + recordLine("ACGT", 3, 10.0f) +
                                   recordLine("ACGTT", 9, 12.0f));
}

TEST_F(RecordLogFile, OpeningAgainStartsAFreshLog) {
    RecordLog log;
    log.openRecordLog(path, "ABC", "GOD");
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
    EXPECT_EQ(readBytes(path), recordLogHeader("ABC", "GOD") + recordLine("ACGT", 3, 10.0f));
    log.closeRecordLog();
    EXPECT_EQ(readBytes(second), recordLogHeader("DEF", "ABC"));
}

TEST_F(RecordLogFile, BytesReachTheDiskInWholeBuffersAndAtClose) {
    RecordLog log;
    log.openRecordLog(path, "ABC", "GOD");
    std::string expected = recordLogHeader("ABC", "GOD");
    std::vector<std::size_t> onDisk;
    std::vector<std::size_t> wholeBuffers;
    for (int i = 0; i < 40; ++i) {
        std::string dna(static_cast<std::size_t>(i * 37 % 300), 'C');
        log.appendRecord(dna, i, 1.0f);
        expected += recordLine(dna, i, 1.0f);
        std::string written = readBytes(path);
        EXPECT_EQ(written, expected.substr(0, written.size()));
        onDisk.push_back(written.size());
        wholeBuffers.push_back(expected.size() / 512 * 512);
    }
    EXPECT_EQ(onDisk, wholeBuffers);
    EXPECT_LT(onDisk.front(), 512u);
    log.closeRecordLog();
    EXPECT_EQ(readBytes(path), expected);
}

TEST_F(RecordLogFile, HeadersAloneStayInTheBuffer) {
    RecordLog log;
    log.openRecordLog(path, "ABC", "GOD");
    EXPECT_EQ(readBytes(path), "");
    log.closeRecordLog();
    EXPECT_EQ(readBytes(path), recordLogHeader("ABC", "GOD"));
}

TEST_F(RecordLogFile, DestructorClosesTheLogComplete) {
    {
        RecordLog log;
        log.openRecordLog(path, "ABC", "GOD");
        log.appendRecord("ACGT", 3, 10.0f);
    }
    EXPECT_EQ(readBytes(path), recordLogHeader("ABC", "GOD") + recordLine("ACGT", 3, 10.0f));
}

TEST_F(RecordLogFile, CreateFailures) {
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
        EXPECT_FALSE(log.isOpen());
    }
}

// /dev/full takes the open and refuses every write with "no space left".
TEST(RecordLogOnFullDisk, FailedWriteClosesTheLog) {
    RecordLog log;
    log.openRecordLog("/dev/full", "ABC", "GOD");
    FailureCode code = FailureCode::overflow;
    int appended = 0;
    try {
        for (; appended < 100; ++appended) log.appendRecord(std::string(100, 'A'), appended, 1.0f);
    } catch (const FileFailure& failure) {
        code = failure.code();
    }
    EXPECT_EQ(code, FailureCode::diskFull);
    EXPECT_LT(appended, 100);
    EXPECT_FALSE(log.isOpen());
    // The failure has been reported once; a closed log takes no lines and closes quietly.
    log.appendRecord("ACGT", 1, 1.0f);
    log.closeRecordLog();
    EXPECT_FALSE(log.isOpen());
}

TEST(RecordLogOnFullDisk, CloseReportsTheBufferThatCannotBeWritten) {
    RecordLog log;
    log.openRecordLog("/dev/full", "ABC", "GOD");
    try {
        log.closeRecordLog();
        ADD_FAILURE() << "closed without failure";
    } catch (const FileFailure& failure) {
        EXPECT_EQ(failure.code(), FailureCode::diskFull);
    }
    EXPECT_FALSE(log.isOpen());
}

}  // namespace
}  // namespace codon
