// Every failure the program can show has its English words, found in the screen's text.
#include <gtest/gtest.h>

#include <string>

#include "frontends/shared/failure_words.h"
#include "genefile/file_failure.h"

namespace codon {
namespace {

TEST(FailureWords, EachCodesMessageHasItsWordsAndOtherTextHasNone) {
    struct Case {
        FailureCode code;
        std::string english;
    };
    const Case cases[] = {
        {FailureCode::overflow, "a number in the file is too large"},
        {FailureCode::textTooLong, "a line of the file is too long"},
        {FailureCode::fileNotFound, "no such file"},
        {FailureCode::deviceError, "the device failed"},
        {FailureCode::diskFull, "the storage is full"},
        {FailureCode::endOfFile, "the file ends too soon"},
        {FailureCode::badPath, "not a name a gene file can have, or not a regular file"},
        {FailureCode::pathNotFound, "no such folder"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(failureInEnglish(failureMessage(c.code)), c.english) << static_cast<int>(c.code);
        // As the program reports it, between line ends.
        EXPECT_EQ(failureInEnglish("\r\n" + failureMessage(c.code) + "\r\n"), c.english);
    }
    EXPECT_EQ(failureInEnglish("anything else"), "");
    EXPECT_EQ(failureInEnglish(""), "");
}

}  // namespace
}  // namespace codon
