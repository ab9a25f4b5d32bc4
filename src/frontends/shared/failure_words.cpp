// Each failure code's message, as the screen shows it, matched to its English words.
#include "frontends/shared/failure_words.h"

#include "genefile/file_failure.h"

namespace codon {

std::string failureInEnglish(std::string_view shiftJisMessage) {
    static constexpr FailureCode codes[] = {
        FailureCode::overflow,    FailureCode::textTooLong,  FailureCode::fileNotFound,
        FailureCode::deviceError, FailureCode::diskFull,     FailureCode::endOfFile,
        FailureCode::badPath,     FailureCode::pathNotFound,
    };
    // The screen's message may come with line ends around it.
    for (const FailureCode code : codes) {
        if (shiftJisMessage.find(failureMessage(code)) != std::string_view::npos) return failureWords(code);
    }
    return {};
}

}  // namespace codon
