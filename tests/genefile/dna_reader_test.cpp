// The DNA file reader: how it splits lines, which keys it takes, how it reads the AGE value, and
// what it reports for files it cannot use.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "failure_printing.h"
#include "genefile/dna_file.h"
#include "genefile/file_failure.h"
#include "scratch_folder.h"

namespace codon {
namespace {

using testfiles::ScratchFolder;
using testfiles::writeBytes;
using namespace std::string_literals;

// The record a load starts from, so that untouched fields show.
GeneRecord startingRecord() {
    // A good load sets the parent to GOD and the generation to 0 when the file has no such line,
    // so OLD and 99 can only survive a load that failed. The DNA works the other way: without a
    // DNA line a good load keeps PREV.
    GeneRecord record;
    record.geneName = "NAME";
    record.parentName = "OLD";
    record.birthGeneration = 99;
    record.dna = "PREV";
    return record;
}

// One file's bytes and the three fields expected after loading it. The bytes are a std::string so
// that a row can hold 0x00; such rows carry the s suffix, because a plain literal would end at its
// first zero byte.
struct ReaderCase {
    const char* label;
    std::string bytes;
    std::string parentName;
    std::int32_t birthGeneration;
    std::string dna;
};

// The longest text a load takes; failingCases holds the same line with one letter more, which is
// refused. This must stay defined above readerCases, since objects of one file are initialised in
// the order they are written and two rows copy it.
const std::string letters32767(32767, 'A');

// In the expected columns GOD, 0 and PREV mean that no line set the field. Some literals are split
// in two because a hex escape takes in every hex digit after it: written in one piece, 0x1A
// followed by DNA would swallow the D.
const std::vector<ReaderCase> readerCases = {
    {"written form", "AGE= 57 \r\nMOM=ABC\r\nDNA=ATGCCA\r\n", "ABC", 57, "ATGCCA"},
    {"no recognised line", "HELLO\r\n", "GOD", 0, "PREV"},
    {"lines in any order", "DNA=GGG\r\nAGE=4\r\nMOM=Q\r\n", "Q", 4, "GGG"},
    // With LF alone the file is one line: the AGE value ends at the letter M.
    {"LF-only file", "AGE=5\nMOM=X\nDNA=ACG\n", "GOD", 5, "PREV"},
    {"LF stays in the value", "MOM=A\nB\r\nDNA=C\r\n", "A\nB", 0, "C"},
    {"CR after a stray LF stays in the line", "MOM=A\n\rB\r\nDNA=C\r\n", "A\n\rB", 0, "C"},
    {"lone CR ends a line", "MOM=A\rDNA=C", "A", 0, "C"},
    {"CR CR LF is an empty line between", "MOM=A\r\r\nDNA=C\r\n", "A", 0, "C"},
    {"trailing empty line", "MOM=A\r\nDNA=C\r\n\r\n", "A", 0, "C"},
    {"0x1A ends the data",
     "DNA=ACG\r\n\x1a"
     "DNA=TTT\r\n",
     "GOD", 0, "ACG"},
    {"0x1A inside a line", "DNA=AC\x1aGT\r\n", "GOD", 0, "AC"},
    {"0x00 dropped", "D\0NA=A\0CG\r\nMOM=\0\0X\r\n"s, "X", 0, "ACG"},
    {"0x00 between CR and LF", "MOM=A\r\0\nDNA=C"s, "A", 0, "C"},
    {"0x00 between a stray LF and CR", "MOM=A\n\0\rB\r\n"s, "A\n\rB", 0, "PREV"},
    {"lower-case keys", "mom=x\r\nage=3\r\ndna=ac\r\n", "x", 3, "AC"},
    {"mixed-case key ignored", "Mom=X\r\nmOM=Y\r\nDna=A\r\n", "GOD", 0, "PREV"},
    {"key after a space ignored", " MOM=X\r\n", "GOD", 0, "PREV"},
    {"value keeps a leading space", "MOM= X\r\n", " X", 0, "PREV"},
    {"short lines ignored", "MOM\r\nDN\r\n\r\n", "GOD", 0, "PREV"},
    {"DNA upper-cased", "DNA=acgt\r\n", "GOD", 0, "ACGT"},
    {"DNA keeps a trailing space", "DNA=ACG \r\n", "GOD", 0, "ACG "},
    {"DNA keeps other letters", "DNA=AXZ1q\r\n", "GOD", 0, "AXZ1Q"},
    {"two DNA lines", "DNA=AAA\r\nDNA=CCC\r\n", "GOD", 0, "CCC"},
    {"empty DNA value", "DNA=ACG\r\nDNA=\r\n", "GOD", 0, ""},
    {"DNA without a line end", "DNA=ACG", "GOD", 0, "ACG"},
    {"two MOM lines", "MOM=A\r\nMOM=B\r\n", "B", 0, "PREV"},
    {"parent name not upper-cased", "MOM=abc\r\n", "abc", 0, "PREV"},
    {"full-width small letters", "DNA=\x82\x81\x82\x9a\r\n", "GOD", 0, "\x82\x60\x82\x79"},
    {"second byte that looks like a letter",
     "DNA=a\x83\x61"
     "a\r\n",
     "GOD", 0,
     "A\x83\x61"
     "A"},
    {"full-width neighbours untouched", "DNA=\x82\x80\x82\x9b\r\n", "GOD", 0, "\x82\x80\x82\x9b"},
    {"half-width katakana then a letter",
     "DNA=\xb1"
     "a\r\n",
     "GOD", 0,
     "\xb1"
     "A"},
    {"longest DNA", "DNA=" + letters32767 + "\r\n", "GOD", 0, letters32767},
    {"0x00 do not count towards the limit", "DNA=" + letters32767 + std::string(100, '\0') + "\r\n", "GOD",
     0, letters32767},
};

TEST(LoadGeneFile, Cases) {
    for (const auto& c : readerCases) {
        SCOPED_TRACE(c.label);
        GeneRecord record = startingRecord();
        // The returned notes are not looked at here; NotesALineFeedLeftInsideALine covers them.
        loadGeneFile(c.bytes, record);
        EXPECT_EQ(record.parentName, c.parentName);
        EXPECT_EQ(record.birthGeneration, c.birthGeneration);
        EXPECT_EQ(record.dna, c.dna);
        // The gene's name comes from the file's name, not its contents, so no row may change it.
        EXPECT_EQ(record.geneName, "NAME");
    }
}

// The value is the text after the equals sign, without a line end.
struct AgeCase {
    std::string value;
    std::optional<std::int32_t> birthGeneration;  // nothing: the value overflows
};

// Ties go to the even neighbour: 12.5 gives 12 but 13.5 gives 14. Blanks, tabs and line feeds
// between the characters are skipped, and reading stops at the first character that does not fit,
// so 1,5 gives 1. Only capital E and D start an exponent. The range is checked after rounding:
// 2147483647.5 rounds to the even 2147483648 and overflows, while -2147483648.5 rounds to the even
// -2147483648 and fits. A zero before the exponent stays zero however large the exponent is.
const std::vector<AgeCase> ageCases = {
    {"57", 57},
    {" 57 ", 57},
    {"-3 ", -3},
    {"+7", 7},
    {"12.5", 12},
    {"13.5", 14},
    {"-2.5", -2},
    {"0.5", 0},
    {"1.5", 2},
    {"0.51", 1},
    {".5", 0},
    {"-0.4", 0},
    {"5.", 5},
    {"007", 7},
    {"1 000", 1000},
    {"- 4", -4},
    {"\t3", 3},
    {"1\n2", 12},
    {"1,5", 1},
    {"12x", 12},
    {"", 0},
    {"abc", 0},
    {"-", 0},
    {".", 0},
    {"--5", 0},
    {"E5", 0},
    {"1E3", 1000},
    {"2.5D1", 25},
    {"25E-1", 2},
    {"35E-1", 4},
    {"1E+2", 100},
    {"1E", 1},
    {"1e3", 1},
    {"1E999", std::nullopt},
    {"1E99999999999999999999999", std::nullopt},
    {"1E-999", 0},
    {"0E999", 0},
    {"0.000E99999999999", 0},
    {"2147483647", 2147483647},
    {"-2147483648", -2147483647 - 1},
    {"2147483647.4", 2147483647},
    {"2147483647.5", std::nullopt},
    {"-2147483648.5", -2147483647 - 1},
    {"-2147483649", std::nullopt},
    {"3000000000", std::nullopt},
    {"99999999999", std::nullopt},
    {"0000000000000000000012", 12},
    {"0.00000000000000000001E21", 10},
    // Taken as a double this is exactly 2.5, a tie, though the written value lies above it.
    {"2.50000000000000000001", 2},
};

TEST(LoadGeneFile, AgeValues) {
    for (const auto& c : ageCases) {
        SCOPED_TRACE("AGE=" + c.value);
        GeneRecord record = startingRecord();
        std::string bytes = "AGE=" + c.value + "\r\n";
        // A value in range is read twice, through a whole file and by readAgeValue alone, so a
        // mismatch shows whether the line splitting or the number reading went wrong.
        if (c.birthGeneration) {
            loadGeneFile(bytes, record);
            EXPECT_EQ(record.birthGeneration, *c.birthGeneration);
            EXPECT_EQ(readAgeValue(c.value), *c.birthGeneration);
        } else {
            try {
                loadGeneFile(bytes, record);
                // Reached only when the load returns. Without it a value that wrongly loads would
                // pass unnoticed, as the check of the code sits in the catch block.
                ADD_FAILURE() << "no overflow";
            } catch (const FileFailure& failure) {
                EXPECT_EQ(failure.code(), FailureCode::overflow);
            }
        }
    }
}

// The digits and the exponent are each far outside the range of a double, and only together do
// they give a small number. Cutting off digits or limiting the exponent before they are combined
// would change the result.
TEST(LoadGeneFile, AgeValueWithThousandsOfDigitsIsReadWhole) {
    // The 1 stands at decimal place 30001, so E30000 leaves 0.1, which rounds to 0. In the next
    // line E30002 moves it two places further and gives 10.
    EXPECT_EQ(readAgeValue("0." + std::string(30000, '0') + "1E30000"), 0);
    EXPECT_EQ(readAgeValue("0." + std::string(30000, '0') + "1E30002"), 10);
    EXPECT_EQ(readAgeValue("2" + std::string(30000, '0') + "E-30000"), 2);
    EXPECT_EQ(readAgeValue("1." + std::string(3000, '9')), 2);
}

// A file that must be refused, and the code it is refused with.
struct FailingCase {
    const char* label;
    std::string bytes;
    FailureCode code;
};

// The AGE and DNA rows put good lines before the bad one, so a loader that filled the record line
// by line would leave NEW behind. A later good AGE line does not rescue an earlier overflow. The
// text limit also holds for lines without a known key, and the LF-only row is a single line of
// 20000 + 1 + 20000 bytes.
const std::vector<FailingCase> failingCases = {
    {"empty file", "", FailureCode::endOfFile},
    {"0x1A first",
     "\x1a"
     "DNA=ACG\r\n",
     FailureCode::endOfFile},
    {"AGE overflow", "MOM=NEW\r\nDNA=A\r\nAGE=3000000000\r\n", FailureCode::overflow},
    {"overflow on an earlier AGE line", "AGE=3000000000\r\nAGE=1\r\n", FailureCode::overflow},
    {"DNA value over the text limit", "MOM=NEW\r\nDNA=" + std::string(32768, 'A') + "\r\n",
     FailureCode::textTooLong},
    {"MOM value over the text limit", "MOM=" + std::string(32768, 'x'), FailureCode::textTooLong},
    {"unrecognised line over the limit", std::string(40000, 'Z') + "\r\nDNA=A\r\n",
     FailureCode::textTooLong},
    {"LF-only file over the limit", std::string(20000, 'A') + "\n" + std::string(20000, 'C'),
     FailureCode::textTooLong},
};

TEST(LoadGeneFile, FailuresLeaveTheRecordAsItWas) {
    for (const auto& c : failingCases) {
        SCOPED_TRACE(c.label);
        GeneRecord record = startingRecord();
        try {
            loadGeneFile(c.bytes, record);
            ADD_FAILURE() << "no failure";
        } catch (const FileFailure& failure) {
            EXPECT_EQ(failure.code(), c.code);
        }
        // Checked after the catch block, so that the record is compared whether or not the load
        // threw.
        EXPECT_EQ(record.parentName, "OLD");
        EXPECT_EQ(record.birthGeneration, 99);
        EXPECT_EQ(record.dna, "PREV");
    }
}

// Three zero bytes are not an empty file: an empty one fails with endOfFile, while this one loads,
// drops the zeros and resets parent and generation as for a file without known lines.
TEST(LoadGeneFile, OnlyNullBytesAreDataWithoutLines) {
    GeneRecord record = startingRecord();
    loadGeneFile(std::string(3, '\0'), record);
    EXPECT_EQ(record.parentName, "GOD");
    EXPECT_EQ(record.birthGeneration, 0);
    EXPECT_EQ(record.dna, "PREV");
}

TEST(LoadGeneFile, ManyLinesAndLongLinesReadInFull) {
    std::string bytes;
    // Each round adds 17 bytes, 3.4 million in all, which shows that the limit of 32767 holds for
    // one text and not for the whole file.
    for (int i = 0; i < 200000; ++i) bytes += "DNA=ACGT\r\nMOM=P\r\n";
    // The last line has the greatest allowed length and no line end. It must win over the 200000
    // DNA lines before it and still be upper-cased.
    bytes += "DNA=" + std::string(32767, 'g');
    GeneRecord record = startingRecord();
    loadGeneFile(bytes, record);
    EXPECT_EQ(record.dna, std::string(32767, 'G'));
    EXPECT_EQ(record.parentName, "P");
}

// The reading rule keeps a LF that no CR ends inside the line; the reader notes it so that the
// user hears that what was typed as lines was read as one.
TEST(LoadGeneFile, NotesALineFeedLeftInsideALine) {
    // A line feed directly after a CR belongs to the line end and is not noted. Zero bytes are
    // dropped before that is decided, so CR, NUL, LF counts as CR LF, and nothing after 0x1A is
    // looked at.
    const struct {
        const char* label;
        std::string bytes;
        bool noted;
    } cases[] = {
        {"CR LF lines", "AGE= 5 \r\nMOM=X\r\nDNA=ACG\r\n", false},
        {"lone CR lines", "MOM=X\rDNA=ACG\r", false},
        {"CR, NUL, LF", "MOM=X\r\0\nDNA=ACG"s, false},
        {"LF-only lines", "AGE=5\nMOM=X\nDNA=ACG\n", true},
        {"one LF inside a value", "MOM=A\nB\r\nDNA=C\r\n", true},
        {"LF CR", "MOM=A\n\rB\r\n", true},
        {"a LF after the end of data", "DNA=ACG\r\n\x1a\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        GeneRecord record = startingRecord();
        EXPECT_EQ(loadGeneFile(c.bytes, record).lineFeedInLine, c.noted);
    }
}

// Gives the code that reading the path fails with. If the read succeeds, the test is marked as
// failed and deviceError comes back, a code that no caller here expects, so the caller's
// comparison fails as well.
FailureCode readFailure(const std::filesystem::path& path) {
    GeneRecord record = startingRecord();
    try {
        readGeneFile(path, record);
    } catch (const FileFailure& failure) {
        return failure.code();
    }
    ADD_FAILURE() << "read " << path << " without failure";
    return FailureCode::deviceError;
}

// The framework builds a new fixture object for each test, so no test sees the files of another.
class ReadGeneFile : public ::testing::Test {
protected:
    ScratchFolder folder;
};

TEST_F(ReadGeneFile, ReadsAFile) {
    writeBytes(folder / "ABC.DNA", "AGE= 8 \r\nMOM=GOD\r\nDNA=acg\r\n");
    GeneRecord record = startingRecord();
    readGeneFile(folder / "ABC.DNA", record);
    EXPECT_EQ(record.birthGeneration, 8);
    EXPECT_EQ(record.parentName, "GOD");
    EXPECT_EQ(record.dna, "ACG");
}

TEST_F(ReadGeneFile, FailuresOfTheFileSystem) {
    writeBytes(folder / "PLAIN.TXT", "x");
    std::filesystem::create_directory(folder / "SUB");
    writeBytes(folder / "EMPTY.DNA", "");
    struct Case {
        const char* label;
        std::filesystem::path path;
        FailureCode code;
    };
    // The host reports ENOENT both for a missing file and for a missing folder, yet the two rows
    // want different codes, so the error number alone cannot decide between them.
    const std::vector<Case> cases = {
        {"missing file", folder / "NONE.DNA", FailureCode::fileNotFound},
        {"missing folder", folder / "NOWHERE" / "NONE.DNA", FailureCode::pathNotFound},
        {"a file used as a folder", folder / "PLAIN.TXT" / "NONE.DNA", FailureCode::pathNotFound},
        {"a folder", folder / "SUB", FailureCode::badPath},
        {"empty file", folder / "EMPTY.DNA", FailureCode::endOfFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(readFailure(c.path), c.code);
    }
}

// Mode 0 takes away every permission, but root is not held to it, so the test can only run where
// permissions count.
TEST_F(ReadGeneFile, UnreadableFileIsRefused) {
    if (!testfiles::permissionsAreEnforced()) GTEST_SKIP() << "root reads every file";
    writeBytes(folder / "LOCKED.DNA", "DNA=A\r\n");
    // An assertion rather than an expectation: if the mode could not be set, the file would stay
    // readable and the next check would mean nothing.
    ASSERT_EQ(::chmod((folder / "LOCKED.DNA").c_str(), 0), 0);
    EXPECT_EQ(readFailure(folder / "LOCKED.DNA"), FailureCode::badPath);
}

}  // namespace
}  // namespace codon
