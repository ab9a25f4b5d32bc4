// Tests of reading a record log back: the header's names, the records in order, and malformed
// lines named by number.
#include "genefile/record_log_reader.h"

#include <gtest/gtest.h>

#include "batch/batch_test_support.h"
#include "genefile/file_failure.h"
#include "genefile/record_log.h"
#include "platform/charset.h"

namespace codon {
namespace {

TEST(RecordLogReader, ReadsBackWhatTheLogWrites) {
    const std::vector<LoggedIndividual> written = {
        {101, 4096.0f, std::string(30, 'A')},
        {-5, 0.5f, "ACGT"},
        {0, 0.0f, ""},
        {2147483647, 7584.0f, "GAG"},
        {-2147483647 - 1, 12345678.0f, "T"},  // printed as 1.234568E+07
    };
    const std::vector<std::pair<std::string, std::string>> names = {
        {"X", "GOD"},
        {sjis("名前"), sjis("親")},
        {"A\",\"B", "C,D"},  // quotes and commas are written unchanged
        {"", ""},
    };
    for (const auto& [gene, parent] : names) {
        SCOPED_TRACE(shiftJisToUtf8(gene));
        std::string bytes = recordLogHeader(gene, parent);
        for (const auto& individual : written) {
            bytes += recordLine(individual.dna, individual.birthGeneration, individual.lifeValue);
        }
        const RecordLogContents log = parseRecordLog(bytes);
        if (gene.find('"') == std::string::npos) {
            EXPECT_EQ(log.geneName, gene);
            EXPECT_EQ(log.parentName, parent);
        } else {
            // The first separator wins: the reader cannot tell which quote the writer meant.
            EXPECT_EQ(log.geneName + "\",\"" + sjis("親遺伝子=") + log.parentName,
                      gene + "\",\"" + sjis("親遺伝子=") + parent);
        }
        ASSERT_EQ(log.individuals.size(), written.size());
        for (std::size_t i = 0; i < written.size(); ++i) {
            EXPECT_EQ(log.individuals[i].birthGeneration, written[i].birthGeneration) << i;
            EXPECT_EQ(log.individuals[i].dna, written[i].dna) << i;
        }
        EXPECT_EQ(log.individuals[1].lifeValue, 0.5f);
        EXPECT_EQ(log.individuals[0].lifeValue, 4096.0f);
        EXPECT_EQ(log.individuals[4].lifeValue, 12345680.0f);
    }
}

TEST(RecordLogReader, TakesHeadersAloneAndOtherLineEnds) {
    const std::string header = recordLogHeader("G", "P");
    EXPECT_TRUE(parseRecordLog(header).individuals.empty());

    const std::string record = recordLine("ACG", 7, 34.0f);
    std::string lineFeedsOnly = header + record;
    for (std::size_t at; (at = lineFeedsOnly.find('\r')) != std::string::npos;) {
        lineFeedsOnly.erase(at, 1);
    }
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"line feeds alone", lineFeedsOnly},
        {"no end on the last line", header + record.substr(0, record.size() - 2)},
        {"empty lines after the records", header + record + "\r\n\r\n"},
        {"an empty line between records", header + "\r\n" + record},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordLogContents log = parseRecordLog(c.bytes);
        EXPECT_EQ(log.geneName, "G");
        ASSERT_EQ(log.individuals.size(), 1u);
        EXPECT_EQ(log.individuals[0].birthGeneration, 7);
        EXPECT_EQ(log.individuals[0].lifeValue, 34.0f);
        EXPECT_EQ(log.individuals[0].dna, "ACG");
    }
}

TEST(RecordLogReader, NamesTheMalformedLine) {
    const std::string header = recordLogHeader("G", "P");
    const std::string good = recordLine("ACG", 7, 34.0f);
    const std::string secondHeader = header.substr(header.find("\r\n") + 2);
    const struct {
        const char* name;
        std::string bytes;
        std::size_t line;
    } cases[] = {
        {"empty file", "", 1},
        {"first header without quotes", "G,P\r\n" + secondHeader, 1},
        {"first header without a parent", "\"" + sjis("遺伝子名=") + "G\"\r\n" + secondHeader, 1},
        {"second header missing", header.substr(0, header.find("\r\n") + 2), 2},
        {"second header changed", header.substr(0, header.find("\r\n") + 2) + "\"a\",\"b\"\r\n", 2},
        {"too few fields", header + " 1 , 2 \r\n", 3},
        {"DNA not quoted", header + " 1 , 2 , 3 ,ACG\r\n", 3},
        {"DNA quote not closed", header + " 1 , 2 , 3 ,\"ACG\r\n", 3},
        {"birth generation not a number", header + good + " x , 2 , 3 ,\"ACG\"\r\n", 4},
        {"birth generation a fraction", header + " 1.5 , 2 , 3 ,\"ACG\"\r\n", 3},
        {"birth generation beyond 32 bits", header + " 2147483648 , 2 , 3 ,\"ACG\"\r\n", 3},
        {"life value not a number", header + " 1 , abc , 3 ,\"ACG\"\r\n", 3},
        {"length not a count", header + " 1 , 2 , -3 ,\"ACG\"\r\n", 3},
        {"length that does not match", header + good + good + " 1 , 2 , 4 ,\"ACG\"\r\n", 5},
        {"a cut-off last line", header + good + " 9 , 2", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            parseRecordLog(c.bytes);
            ADD_FAILURE() << "no RecordLogError";
        } catch (const RecordLogError& error) {
            EXPECT_EQ(error.lineNumber(), c.line);
            EXPECT_EQ(std::string(error.what()).rfind("line " + std::to_string(c.line) + ": ", 0), 0u)
                << error.what();
        }
    }
}

TEST(RecordLogReader, FileErrorsNameThePathAndTheLine) {
    batchtest::ScratchFolder folder;
    try {
        readRecordLog(folder / "MISSING.DAT");
        ADD_FAILURE() << "no FileFailure";
    } catch (const FileFailure& failure) {
        EXPECT_EQ(failure.code(), FailureCode::fileNotFound);
    }
    try {
        readRecordLog(folder / "nowhere" / "KIROKU.DAT");
        ADD_FAILURE() << "no FileFailure";
    } catch (const FileFailure& failure) {
        EXPECT_EQ(failure.code(), FailureCode::pathNotFound);
    }
    const auto path = folder / "BAD.DAT";
    batchtest::writeBytes(path, recordLogHeader("G", "P") + "oops\r\n");
    try {
        readRecordLog(path);
        ADD_FAILURE() << "no RecordLogError";
    } catch (const RecordLogError& error) {
        EXPECT_EQ(std::string(error.what()).rfind(path.string() + ", line 3: ", 0), 0u)
            << error.what();
    }
}

}  // namespace
}  // namespace codon
