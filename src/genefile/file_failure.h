// File failures and their messages: the Japanese text the screen shows with its error number,
// and the same failure in English words for standard error and the window's title.
#pragma once

#include <stdexcept>
#include <string>

namespace codon {

enum class FailureCode : int {
    overflow = 6,
    textTooLong = 15,
    fileNotFound = 53,
    deviceError = 57,
    diskFull = 61,
    endOfFile = 62,
    badPath = 75,
    pathNotFound = 76,
};

// The Shift-JIS message, for instance "ファイルが見つかりません(ERR=53)".
std::string failureMessage(FailureCode code);
// The same failure in English, without its number: "no such file" for ERR=53.
const char* failureWords(FailureCode code);
// The English words with the number: "no such file (ERR=53)".
std::string englishFailure(FailureCode code);

class FileFailure : public std::runtime_error {
public:
    // what() is the failure in English with its number, "no such file (ERR=53)", whatever the
    // locale: a person at a terminal reads it, and a script can still match the number.
    explicit FileFailure(FailureCode code);
    // With a plain-words reason before the English words in what(), for instance "not a regular
    // file (a FIFO): not a name a gene file can have, or not a regular file (ERR=75)"; the
    // screen still shows the Japanese message alone.
    FileFailure(FailureCode code, const std::string& reason);
    FailureCode code() const { return code_; }
    // The reason given, or empty.
    const std::string& reason() const { return reason_; }
    // The Shift-JIS message to show.
    const std::string& shiftJisMessage() const { return message_; }

private:
    FailureCode code_;
    std::string message_;
    std::string reason_;
};

// The failure code for an errno of opening, creating or writing a file.
FailureCode failureCodeFromErrno(int errorNumber, bool reading);

}  // namespace codon
