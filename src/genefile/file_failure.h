// File failures and their messages, each a Japanese text with the error number of the old
// system's table.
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

class FileFailure : public std::runtime_error {
public:
    explicit FileFailure(FailureCode code);
    // With a plain-words reason before the message in what(), for instance "not a regular file
    // (a FIFO)"; the screen still shows the message alone.
    FileFailure(FailureCode code, const std::string& reason);
    FailureCode code() const { return code_; }
    // The Shift-JIS message to show.
    const std::string& shiftJisMessage() const { return message_; }

private:
    FailureCode code_;
    std::string message_;
};

// The failure code for an errno of opening, creating or writing a file.
FailureCode failureCodeFromErrno(int errorNumber, bool reading);

}  // namespace codon
