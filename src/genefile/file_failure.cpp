// File failures: the Japanese message and the English words of each error number, and the
// mapping from host errors.
#include "genefile/file_failure.h"

#include <cerrno>
#include <string>

#include "machine/charset.h"

namespace codon {

namespace {

// The UTF-8 form of each message; the screen and the files get it in Shift-JIS.
const char* utf8Message(FailureCode code) {
    switch (code) {
    case FailureCode::overflow:
        return "計算結果がオーバーフローしました(ERR=6)";
    case FailureCode::textTooLong:
        return "文字列が長すぎます(ERR=15)";
    case FailureCode::fileNotFound:
        return "ファイルが見つかりません(ERR=53)";
    case FailureCode::diskFull:
        return "ディスクに書き込むスペースがありません(ERR=61)";
    case FailureCode::endOfFile:
        return "ファイルの終わりに達しました(ERR=62)";
    case FailureCode::badPath:
        return "パス名が不適切です(ERR=75)";
    case FailureCode::pathNotFound:
        return "パス名が見つかりません(ERR=76)";
    case FailureCode::deviceError:
        break;
    }
    // Any host error without a number of its own is a device error.
    return "デバイス入出力エラーです(ERR=57)";
}

}  // namespace

std::string failureMessage(FailureCode code) { return sjis(utf8Message(code)); }

const char* failureWords(FailureCode code) {
    switch (code) {
    case FailureCode::overflow:
        return "a number in the file is too large";
    case FailureCode::textTooLong:
        return "a line of the file is too long";
    case FailureCode::fileNotFound:
        return "no such file";
    case FailureCode::diskFull:
        return "the storage is full";
    case FailureCode::endOfFile:
        return "the file ends too soon";
    case FailureCode::badPath:
        return "not a name a gene file can have, or not a regular file";
    case FailureCode::pathNotFound:
        return "no such folder";
    case FailureCode::deviceError:
        break;
    }
    return "the device failed";
}

std::string englishFailure(FailureCode code) {
    return std::string(failureWords(code)) + " (ERR=" + std::to_string(static_cast<int>(code)) + ")";
}

FileFailure::FileFailure(FailureCode code)
    : std::runtime_error(englishFailure(code)), code_(code), message_(failureMessage(code)) {}

FileFailure::FileFailure(FailureCode code, const std::string& reason)
    : std::runtime_error(reason + ": " + englishFailure(code)),
      code_(code),
      message_(failureMessage(code)),
      reason_(reason) {}

FailureCode failureCodeFromErrno(int errorNumber, bool reading) {
    switch (errorNumber) {
    case ENOENT:
        // A missing name when creating a file can only be a missing folder; when reading,
        // the caller tells a missing folder from a missing file.
        return reading ? FailureCode::fileNotFound : FailureCode::pathNotFound;
    case ENOTDIR:
        return FailureCode::pathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return FailureCode::badPath;
    case ENOSPC:
    case EDQUOT:
    // A file-size limit (ulimit -f) is a full disk as far as the file is concerned.
    case EFBIG:
        return FailureCode::diskFull;
    default:
        return FailureCode::deviceError;
    }
}

}  // namespace codon
