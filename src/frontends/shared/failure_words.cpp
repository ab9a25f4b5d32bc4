// Each failure code's message, as the screen shows it, matched to its English words.
#include "frontends/shared/failure_words.h"

#include <utility>

#include "genefile/file_failure.h"

namespace codon {

std::string failureInEnglish(std::string_view shiftJisMessage) {
    static const std::pair<FailureCode, const char*> words[] = {
        {FailureCode::overflow, "a number in the file is too large"},
        {FailureCode::textTooLong, "a line of the file is too long"},
        {FailureCode::fileNotFound, "no such file"},
        {FailureCode::deviceError, "the device failed"},
        {FailureCode::diskFull, "the storage is full"},
        {FailureCode::endOfFile, "the file ends too soon"},
        {FailureCode::badPath, "not a name a gene file can have, or not a regular file"},
        {FailureCode::pathNotFound, "no such folder"},
    };
    // The screen's message may come with line ends around it.
    for (const auto& [code, english] : words) {
        if (shiftJisMessage.find(failureMessage(code)) != std::string_view::npos) return english;
    }
    return {};
}

}  // namespace codon
