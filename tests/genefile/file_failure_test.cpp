// File failures: each error number's message and the host errors that lead to it.
#include "genefile/file_failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "failure_printing.h"
#include "machine/charset.h"

namespace codon {
namespace {

// The expected text in UTF-8. It ends with the error number in brackets, which the test also cuts
// out to check the English wording.
struct MessageCase {
    FailureCode code;
    const char* utf8;
};

const std::vector<MessageCase> messageCases = {
    {FailureCode::overflow, "計算結果がオーバーフローしました(ERR=6)"},
    {FailureCode::textTooLong, "文字列が長すぎます(ERR=15)"},
    {FailureCode::fileNotFound, "ファイルが見つかりません(ERR=53)"},
    {FailureCode::deviceError, "デバイス入出力エラーです(ERR=57)"},
    {FailureCode::diskFull, "ディスクに書き込むスペースがありません(ERR=61)"},
    {FailureCode::endOfFile, "ファイルの終わりに達しました(ERR=62)"},
    {FailureCode::badPath, "パス名が不適切です(ERR=75)"},
    {FailureCode::pathNotFound, "パス名が見つかりません(ERR=76)"},
};

TEST(FailureMessage, EachCodeHasItsJapaneseTextInShiftJis) {
    for (const auto& c : messageCases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(shiftJisToUtf8(failureMessage(c.code)), c.utf8);
        FileFailure failure(c.code);
        EXPECT_EQ(failure.code(), c.code);
        EXPECT_EQ(failure.shiftJisMessage(), failureMessage(c.code));
        // Standard error gets English words with the same number, whatever the locale.
        const std::string utf8 = c.utf8;
        const std::string english = failure.what();
        // Takes the ending from the last bracket on and puts a space before it, for example "
        // (ERR=53)".
        const std::string number = " " + utf8.substr(utf8.rfind("(ERR="));
        // Stops the test here if the text is too short, because the subtraction of the unsigned
        // sizes below would wrap round.
        ASSERT_GT(english.size(), number.size());
        EXPECT_EQ(english.substr(english.size() - number.size()), number);
        // The cast matters where char is signed: a byte such as 0x83 would then be negative and
        // pass as less than 0x80.
        EXPECT_TRUE(std::all_of(english.begin(), english.end(), [](char byte) {
            return static_cast<unsigned char>(byte) < 0x80;
        })) << english;
        // A detail given to the constructor goes in front of the English words, separated by a
        // colon and a space.
        EXPECT_EQ(FileFailure(c.code, "not a regular file (a FIFO)").what(),
                  "not a regular file (a FIFO): " + english);
    }
}

// The test above compares after converting to UTF-8, so a mistake that the conversion undoes would
// stay hidden there. Here the raw bytes are compared.
TEST(FailureMessage, BytesAreShiftJisNotUtf8) {
    // ファイルが見つかりません(ERR=53), byte for byte as the screen and the files carry it.
    const std::string expected =
        "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x8c\xa9\x82\xc2\x82\xa9"
        "\x82\xe8\x82\xdc\x82\xb9\x82\xf1(ERR=53)";
    EXPECT_EQ(failureMessage(FailureCode::fileNotFound), expected);
}

TEST(FailureCodeFromErrno, MapsHostErrorsToTheTable) {
    struct Case {
        int errorNumber;
        bool reading;
        FailureCode expected;
    };
    // The direction matters for ENOENT: in reading, the file itself is missing, while a save
    // creates its file, so only a folder can be missing. The other errors that are listed both
    // ways give the same code.
    const std::vector<Case> cases = {
        {ENOENT, true, FailureCode::fileNotFound},
        {ENOENT, false, FailureCode::pathNotFound},
        {ENOTDIR, true, FailureCode::pathNotFound},
        {ENOTDIR, false, FailureCode::pathNotFound},
        {EACCES, true, FailureCode::badPath},
        {EACCES, false, FailureCode::badPath},
        {EPERM, false, FailureCode::badPath},
        {EISDIR, true, FailureCode::badPath},
        {EROFS, false, FailureCode::badPath},
        {ENOSPC, false, FailureCode::diskFull},
        {EDQUOT, false, FailureCode::diskFull},
        {EIO, true, FailureCode::deviceError},
        // A file-size limit: the file can grow no further, as on a full disk.
        {EFBIG, false, FailureCode::diskFull},
        {EMFILE, true, FailureCode::deviceError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "errno " << c.errorNumber << " reading " << c.reading);
        EXPECT_EQ(failureCodeFromErrno(c.errorNumber, c.reading), c.expected);
    }
}

}  // namespace
}  // namespace codon
