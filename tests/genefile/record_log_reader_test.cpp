// Tests of reading a record log back: whatever bytes the names and DNAs hold, a log cut off at
// any byte, other line ends, and malformed logs named by their place.
#include "genefile/record_log_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "genefile/file_failure.h"
#include "genefile/record_log.h"
#include "machine/charset.h"
#include "scratch_folder.h"

namespace codon {
namespace {

using testfiles::ScratchFolder;

// Checks reading a record log back by producing logs and comparing what returns. A log is either
// written to disk through RecordLog or built in memory from recordLogHeader and recordLine, then
// read with readRecordLog for a path, parseRecordLog for bytes, or RecordLogReader one record at a
// time. Warnings gathers the reader's messages, which lets a test tell a cut-off last record,
// warned about and skipped, from a malformed log, which throws RecordLogError. Expected byte
// positions are computed from the sizes of the generated lines.
struct Warnings {
    std::vector<std::string> lines;
    // The callback keeps the address of this object, so a Warnings has to stay in place and
    // outlive the read that uses its sink.
    RecordLogWarning sink() {
        return [this](const std::string& line) { lines.push_back(line); };
    }
};

// Builds in memory the bytes of a finished log, so a test can cut them at an exact offset.
// LoggedIndividual is filled as birth, life, DNA, while recordLine takes the DNA first.
std::string logBytes(const std::string& gene, const std::string& parent,
                     const std::vector<LoggedIndividual>& individuals) {
    std::string bytes = recordLogHeader(gene, parent);
    for (const auto& individual : individuals) {
        bytes += recordLine(individual.dna, individual.birthGeneration, individual.lifeValue);
    }
    return bytes;
}

void expectSameIndividuals(const std::vector<LoggedIndividual>& read,
                           const std::vector<LoggedIndividual>& written) {
    // The sizes must agree before the loop indexes both lists. A failed ASSERT returns from this
    // helper only, and the calling test goes on.
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(read[i].birthGeneration, written[i].birthGeneration) << i;
        EXPECT_EQ(read[i].lifeValue, written[i].lifeValue) << i;
        EXPECT_EQ(read[i].dna, written[i].dna) << i;
    }
}

// Names and DNAs with the bytes that break a reader going by lines or by commas: each written
// by the log itself into a file and read back from it.
TEST(RecordLogReader, ReadsBackWhateverBytesTheNamesAndDnasHold) {
    // The numbers include both ends of a 32-bit birth generation and a life value of seven
    // significant digits, which a float holds exactly, so its printed form reads back equal. The
    // lowest generation is a subtraction because 2147483648 does not fit in an int.
    const std::vector<LoggedIndividual> written = {
        {101, 4096.0f, std::string(30, 'A')},
        {102, 0.5f, "AC\nGT"},
        {103, 12.0f, "\r"},
        {104, 13.0f, "\n\r"},
        {105, 14.0f, "\r\n"},
        {106, 15.0f, "\""},
        {107, 16.0f, ","},
        {108, 17.0f, "\"\r\n 1 , 2 , 3 ,\"ACG\"\r\n"},  // a record inside a DNA
        {-5, 0.0f, ""},
        {2147483647, 7584.0f, "GAG\n"},
        {-2147483647 - 1, 12345680.0f, "T"},  // printed as 1.234568E+07
    };
    const std::vector<std::pair<std::string, std::string>> names = {
        {"X", "GOD"},   {sjis("名前"), sjis("親")}, {"A\nB", "C\nD"},
        {"A\rB", "\r"}, {"\n\r", "P\n\r"},          {"A\"B", "C\"D"},
        {"A,B", "C,D"}, {"\"\r\n", "\"\n"},         {"", ""},
    };
    ScratchFolder folder;
    const auto path = folder / "KIROKU.DAT";
    for (const auto& [gene, parent] : names) {
        // PrintToString escapes control bytes, so the trace stays readable for a name that is
        // itself a line end.
        SCOPED_TRACE(testing::PrintToString(gene) + " " + testing::PrintToString(parent));
        {
            RecordLog log;
            log.openRecordLog(path, gene, parent);
            for (const auto& individual : written) {
                log.appendRecord(individual.dna, individual.birthGeneration, individual.lifeValue);
            }
            // The log buffers its bytes, so it has to be closed before the file is read; until
            // then the tail is still in memory.
            log.closeRecordLog();
        }
        Warnings warnings;
        const RecordLogContents read = readRecordLog(path, warnings.sink());
        EXPECT_EQ(read.geneName, gene);
        EXPECT_EQ(read.parentName, parent);
        expectSameIndividuals(read.individuals, written);
        EXPECT_TRUE(warnings.lines.empty());
    }
}

// A log cut off by a kill or a power loss ends anywhere in its last record: every complete
// record is read and the cut-off one is skipped with one warning. Once its closing quote is
// there the record is whole, even without its line end.
TEST(RecordLogReader, LogCutAtEveryByteOfItsLastRecordKeepsTheCompleteOnes) {
    const std::vector<LoggedIndividual> written = {
        {7, 34.0f, "ACG"},
        {9, 40.0f, "A\r\nC\"G,"},
        {12, 41.5f, "GG\n\"T,\r"},
    };
    const std::string whole = logBytes("G", "P", written);
    const std::string last = recordLine(written[2].dna, written[2].birthGeneration, written[2].lifeValue);
    // The last record takes 27 bytes: 17 up to and including the opening quote, 7 of DNA, and 3
    // for the closing quote, CR and LF. The loop therefore tries 28 lengths, from none of the
    // record to the whole of it.
    const std::size_t lastStart = whole.size() - last.size();
    const std::size_t closingQuote = whole.size() - 3;
    for (std::size_t cut = lastStart; cut <= whole.size(); ++cut) {
        SCOPED_TRACE("cut at byte " + std::to_string(cut));
        Warnings warnings;
        const RecordLogContents read = parseRecordLog(whole.substr(0, cut), warnings.sink());
        EXPECT_EQ(read.geneName, "G");
        // cut is a length and closingQuote an index, so the quote is included only once cut is
        // greater, here from 25 bytes of the record on. The quote inside the DNA must not count as
        // the closing one; the length field, 7, tells them apart.
        const bool lastComplete = cut > closingQuote;
        const std::vector<LoggedIndividual> expected(written.begin(),
                                                     written.end() - (lastComplete ? 0 : 1));
        expectSameIndividuals(read.individuals, expected);
        // With cut at lastStart the log ends between two records, so nothing is partial and there
        // is nothing to warn about.
        if (lastComplete || cut == lastStart) {
            EXPECT_TRUE(warnings.lines.empty());
        } else {
            // An ASSERT, because the next check indexes the first line.
            ASSERT_EQ(warnings.lines.size(), 1u);
            // The message counts records from one, and its byte is where the skipped record
            // starts, not where the log was cut.
            EXPECT_NE(warnings.lines[0].find("ends inside its last record (record 3 at byte " +
                                             std::to_string(lastStart) +
                                             "), which is skipped; the 2 complete records"),
                      std::string::npos)
                << warnings.lines[0];
        }
    }
}

// Records far longer than one read of the file, across its pieces, come back whole.
TEST(RecordLogReader, StreamsALogMuchLongerThanOneRead) {
    std::vector<LoggedIndividual> written;
    std::uint32_t state = 12345;
    for (int i = 0; i < 120; ++i) {
        std::string dna;
        // The lengths jump about between 0 and 32767: 0, 7919, 15838, 23757, 31676, then 39595 -
        // 32768 = 6827. Records thus start and end at irregular offsets in the file.
        const std::size_t length = (i * 7919) % 32768;
        for (std::size_t k = 0; k < length; ++k) {
            // Unsigned arithmetic wraps by definition and the seed is fixed, so each run makes the
            // same DNAs. The low bits of such a generator repeat quickly; bits 16 to 18 choose
            // among the eight characters.
            state = state * 1103515245u + 12345u;
            dna += "ACGT\r\n\","[(state >> 16) % 8];
        }
        written.push_back({i * 3, static_cast<float>(i), dna});
    }
    ScratchFolder folder;
    const auto path = folder / "LONG.DAT";
    testfiles::writeBytes(path, logBytes("LONG", "GOD", written));

    RecordLogReader reader(path);
    // The headers are available before the first call of next.
    EXPECT_EQ(reader.header().geneName, "LONG");
    std::vector<LoggedIndividual> read;
    // One object is refilled by each successful next, and push_back copies it before the following
    // call.
    LoggedIndividual individual;
    while (reader.next(individual)) read.push_back(individual);
    expectSameIndividuals(read, written);
    EXPECT_EQ(reader.recordsRead(), written.size());

    // Read again from the start, as the pictures do to draw what they measured.
    reader.rewind();
    // The first DNA is empty (length 0 for i = 0), so the second record, with 7919 bytes, is the
    // one whose content shows that reading restarted in the right place.
    ASSERT_TRUE(reader.next(individual));
    EXPECT_EQ(individual.dna, written[0].dna);
    ASSERT_TRUE(reader.next(individual));
    EXPECT_EQ(individual.dna, written[1].dna);
}

TEST(RecordLogReader, TakesHeadersAloneAndOtherLineEnds) {
    const std::string header = recordLogHeader("G", "P");
    const std::string record = recordLine("ACG", 7, 34.0f);
    std::string lineFeedsOnly = header + record;
    // Dropping each CR leaves the record valid, because the names and the DNA contain none and the
    // length field 3 still matches ACG.
    for (std::size_t at; (at = lineFeedsOnly.find('\r')) != std::string::npos;) {
        lineFeedsOnly.erase(at, 1);
    }
    // The cases that take 2 bytes off the end remove the whole CR LF, and the one that takes 1
    // leaves the CR. Each repeated record is the same, so one set of expected values serves them
    // all.
    const struct {
        const char* name;
        std::string bytes;
        std::size_t records;
    } cases[] = {
        {"headers alone", header, 0},
        {"headers without the last line end", header.substr(0, header.size() - 2), 0},
        {"line feeds alone", lineFeedsOnly, 1},
        {"no end on the last line", header + record.substr(0, record.size() - 2), 1},
        {"only the CR of the last line end", header + record.substr(0, record.size() - 1), 1},
        {"empty lines after the records", header + record + "\r\n\r\n", 1},
        // The start of one more empty line, cut after its CR: the file's very last byte.
        {"a lone CR after the last line end", header + record + record + "\r", 2},
        {"a lone CR after the headers", header + "\r", 0},
        {"an empty line between records", header + "\r\n" + record + "\n" + record, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Warnings warnings;
        RecordLogContents log;
        try {
            log = parseRecordLog(c.bytes, warnings.sink());
        } catch (const RecordLogError& error) {
            ADD_FAILURE() << error.what();
            // A case that throws is reported here and the remaining cases still run, whereas the
            // failed ASSERT below would end the test.
            continue;
        }
        EXPECT_EQ(log.geneName, "G");
        EXPECT_EQ(log.parentName, "P");
        ASSERT_EQ(log.individuals.size(), c.records);
        for (const auto& individual : log.individuals) {
            EXPECT_EQ(individual.birthGeneration, 7);
            EXPECT_EQ(individual.lifeValue, 34.0f);
            EXPECT_EQ(individual.dna, "ACG");
        }
        EXPECT_TRUE(warnings.lines.empty());
    }
}

TEST(RecordLogReader, NamesThePlaceOfAMalformedLog) {
    const std::string header = recordLogHeader("G", "P");
    const std::string good = recordLine("ACG", 7, 34.0f);
    // The 2 keeps the CR LF with the first header, so that secondLine starts exactly at the column
    // names.
    const std::string firstLine = header.substr(0, header.find("\r\n") + 2);
    const std::string secondLine = header.substr(firstLine.size());
    // The first record starts right after the headers. These take 27 + 41 = 68 bytes, which makes
    // the place "record 1 at byte 68".
    const std::string first = "record 1 at byte " + std::to_string(header.size());
    // where is compared whole, problem only as a part of the message. Some cases differ by little:
    // the first 12 bytes of the log end after the quote behind G, so stopping there is a cut
    // header, while the same bytes followed by a line end are a header without a parent. A good
    // record takes 20 bytes, so the bad third one starts at 68 + 40 = 108.
    const struct {
        const char* name;
        std::string bytes;
        std::string where;
        std::string problem;
    } cases[] = {
        {"empty file", "", "the first header", "the log is empty"},
        {"first header without quotes", "G,P\r\n" + secondLine, "the first header", "it is not"},
        {"first header without a parent", "\"" + sjis("遺伝子名=") + "G\"\r\n" + secondLine,
         "the first header", "names no parent"},
        {"cut inside the first header", firstLine.substr(0, 12), "the first header",
         "ends inside its headers"},
        {"second header missing", firstLine + "\r\n", "the second header", "it is not"},
        {"cut inside the second header", firstLine + secondLine.substr(0, 9), "the second header",
         "ends inside its headers"},
        {"second header changed", firstLine + "\"a\",\"b\"\r\n", "the second header", "it is not"},
        {"too few fields", header + " 1 , 2 \r\n", first, "expected BIRTH,LIFE,LENGTH"},
        {"DNA not quoted", header + " 1 , 2 , 3 ,ACG\r\n", first, "not in double quotes"},
        {"a word for a record", header + "oops", first, "expected BIRTH,LIFE,LENGTH"},
        {"birth generation not a number", header + " 1x , 2 , 3 ,\"ACG\"\r\n", first, "expected BIRTH"},
        {"birth generation a fraction", header + " 1.5 , 2 , 3 ,\"ACG\"\r\n", first, "birth generation"},
        {"birth generation beyond 32 bits", header + " 2147483648 , 2 , 3 ,\"ACG\"\r\n", first,
         "birth generation"},
        {"life value not a number", header + " 1 , 1-2 , 3 ,\"ACG\"\r\n", first, "life value"},
        {"length not a count", header + " 1 , 2 , -3 ,\"ACG\"\r\n", first, "length is not"},
        {"length beyond any DNA", header + " 1 , 2 , 99999999 ,\"ACG\"\r\n", first, "beyond"},
        {"length longer than the DNA", header + good + good + " 1 , 2 , 4 ,\"ACG\"\r\n",
         "record 3 at byte " + std::to_string(header.size() + 2 * good.size()), "length 4"},
        {"length shorter than the DNA", header + " 1 , 2 , 2 ,\"ACG\"\r\n", first, "length 2"},
        {"bytes after the closing quote", header + " 1 , 2 , 3 ,\"ACG\"x\r\n", first, "goes on after"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Warnings warnings;
        try {
            // Returning at all is the failure here, and an exception of another type is not caught
            // below and fails the test too.
            parseRecordLog(c.bytes, warnings.sink());
            ADD_FAILURE() << "no RecordLogError";
        } catch (const RecordLogError& error) {
            EXPECT_EQ(error.where(), c.where);
            EXPECT_NE(error.problem().find(c.problem), std::string::npos) << error.problem();
            EXPECT_EQ(std::string(error.what()), c.where + ": " + error.problem());
        }
        // A log cut inside its headers is an error as well, not a warning; only a cut in the last
        // record is forgiven.
        EXPECT_TRUE(warnings.lines.empty());
    }
}

TEST(RecordLogReader, FileErrorsNameThePath) {
    ScratchFolder folder;
    // A missing file and a missing folder on the way to it have different codes, so the two must
    // not be merged.
    const struct {
        const char* name;
        std::filesystem::path path;
        FailureCode code;
    } cases[] = {
        {"missing file", folder / "MISSING.DAT", FailureCode::fileNotFound},
        {"missing folder", folder / "nowhere" / "KIROKU.DAT", FailureCode::pathNotFound},
        {"a folder", folder.path(), FailureCode::badPath},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            readRecordLog(c.path);
            ADD_FAILURE() << "no FileFailure";
        } catch (const FileFailure& failure) {
            EXPECT_EQ(failure.code(), c.code);
        }
    }
    const auto path = folder / "BAD.DAT";
    testfiles::writeBytes(path, recordLogHeader("G", "P") + "oops\r\n");
    try {
        readRecordLog(path);
        ADD_FAILURE() << "no RecordLogError";
    } catch (const RecordLogError& error) {
        // rfind with position 0 can match only at the start, so this tests for a prefix. Reading
        // from a file puts the path before the place, which parseRecordLog, having no path, leaves
        // out.
        EXPECT_EQ(std::string(error.what()).rfind(path.string() + ": record 1 at byte ", 0), 0u)
            << error.what();
    }
}

}  // namespace
}  // namespace codon
