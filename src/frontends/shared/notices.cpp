// The notices' English words.
#include "frontends/shared/notices.h"

#include "frontends/shared/failure_words.h"
#include "genefile/record_log.h"

#include <cmath>

namespace codon {

std::string withThousands(std::int64_t number) {
    // The sign is set aside so that the loop counts digits alone; with it left in, -100 would come
    // out as -,100.
    const bool negative = number < 0;
    std::string digits = std::to_string(negative ? -number : number);
    // Goes from right to left, so that an insertion does not shift the places still to come:
    // 1234567 gets commas at 4 and then 1, while 100 starts at 0 and gets none.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return negative ? "-" + digits : digits;
}

std::string laterCopyNotice(std::string_view geneNameUtf8, float lifeValue, std::int32_t copyGeneration,
                            std::int32_t loadedGeneration, std::time_t written, std::string_view path) {
    std::tm local{};
    ::localtime_r(&written, &local);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &local);
    // Widened before the subtraction, since the difference of two 32-bit generations may not fit
    // in 32 bits. A copy at 20500 loaded at 500 gives "20,000 trials".
    const std::int64_t trials = static_cast<std::int64_t>(copyGeneration) - loadedGeneration;
    // Equal generations still read "0 trials"; a copy from before the loaded generation would give
    // a negative count, so its own generation is named instead.
    const std::string age = trials >= 0 ? withThousands(trials) + (trials == 1 ? " trial" : " trials")
                                        : "generation " + withThousands(copyGeneration);
    return "a later " + std::string(geneNameUtf8) + " (life " +
           std::to_string(static_cast<long long>(std::lround(lifeValue))) + ", " + age + ", " + when +
           ") is kept in " + std::string(path);
}

std::string savedNotice(std::string_view fileNameUtf8, std::optional<std::string_view> keptPath) {
    if (!keptPath) return "saved " + std::string(fileNameUtf8);
    return "replaced " + std::string(fileNameUtf8) + ", the old one is kept in " + std::string(*keptPath);
}

std::string recordingNote(std::optional<std::uint64_t> bytes, double bytesPerSecond) {
    if (!bytes) return "recording";
    std::string note = "recording " + byteSizeWords(*bytes);
    // A rate of zero or less is left out, which also keeps a negative number from the unsigned
    // conversion below.
    if (bytesPerSecond > 0.0) {
        note += ", " + byteSizeWords(static_cast<std::uint64_t>(std::llround(bytesPerSecond))) + "/s";
    }
    return note;
}

std::string recordLogStoppedNotice(std::string_view logFileUtf8, std::string_view reason) {
    return std::string(logFileUtf8) + ": recording stopped, " + std::string(reason);
}

std::string muteNotice(bool muted) { return muted ? "muted" : "sound on"; }

std::string bellPacesNotice() { return "the bell paces the run: F9 mutes"; }

namespace {

// Reads the digits after the last "ERR=", stopping at the first other character, so "(ERR=53)"
// gives 53. The result is -1 both when the mark is absent and when no digit follows it.
int errorNumberIn(std::string_view message) {
    const auto at = message.rfind("ERR=");
    if (at == std::string_view::npos) return -1;
    int number = 0;
    bool digits = false;
    for (std::size_t i = at + 4; i < message.size() && message[i] >= '0' && message[i] <= '9'; ++i) {
        number = number * 10 + (message[i] - '0');
        digits = true;
    }
    return digits ? number : -1;
}

}  // namespace

std::string lineFeedNotice(std::string_view fileNameUtf8) {
    return std::string(fileNameUtf8) +
           ": its lines end in LF alone, so it was read as one line; give it CR LF line ends";
}

std::string englishFailureReason(std::string_view shiftJisMessage) {
    // One table of the failure messages' meanings serves the title, the page and the captions.
    std::string words = failureInEnglish(shiftJisMessage);
    // Empty words mean that the message matched no known failure, so a general reason keeps the
    // notice a whole sentence.
    return words.empty() ? "it cannot be read" : words;
}

std::string startupFailureNotice(std::string_view fileNameUtf8, std::string_view shiftJisMessage,
                                 std::string_view samplesFolder) {
    std::string notice = std::string(fileNameUtf8) + ": " + englishFailureReason(shiftJisMessage);
    if (errorNumberIn(shiftJisMessage) == 53 && !samplesFolder.empty()) {
        notice += "; the samples are in " + std::string(samplesFolder);
    }
    return notice;
}

}  // namespace codon
