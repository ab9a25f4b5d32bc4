// The record log: the two header lines, the line of each accepted individual, and the 512-byte
// buffer through which they reach the disk.
#include "genefile/record_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "genefile/file_failure.h"
#include "genefile/file_replacement.h"
#include "genefile/gene_record.h"
#include "genefile/regular_file.h"
#include "machine/charset.h"
#include "machine/number_print.h"

namespace codon {

namespace {

constexpr char quote = '"';

long systemWrite(int descriptor, const void* bytes, std::size_t size) {
    return ::write(descriptor, bytes, size);
}

std::string lengthText(std::size_t length) {
    // A text's length fits the 16-bit field; a longer one is printed whole rather than wrapped,
    // and the printed form is the same for both widths.
    if (length <= maxTextLength) return numberPrintText(static_cast<std::int16_t>(length));
    return numberPrintText(static_cast<std::int32_t>(length));
}

}  // namespace

std::string recordLogHeader(std::string_view geneName, std::string_view parentName) {
    static const std::string geneLabel = sjis("遺伝子名=");
    static const std::string parentLabel = sjis("親遺伝子=");
    static const std::string columns = "\"" + sjis("誕生世代") + "\",\"" + sjis("生命値") +
                                       "\",\"" + sjis("遺伝子長") + "\",\"" + sjis("遺伝子") +
                                       "\"\r\n";
    std::string header;
    header += quote;
    header += geneLabel;
    header += geneName;
    header += "\",\"";
    header += parentLabel;
    header += parentName;
    header += "\"\r\n";
    header += columns;
    return header;
}

std::string recordLine(std::string_view dna, std::int32_t birthGeneration, float lifeValue) {
    std::string line = numberPrintText(birthGeneration) + "," + numberPrintText(lifeValue) + "," +
                       lengthText(dna.size()) + ",\"";
    line.reserve(line.size() + dna.size() + 3);
    line += dna;
    line += "\"\r\n";
    return line;
}

RecordLogInUse::RecordLogInUse() : FileFailure(FailureCode::badPath, fileInUseReason) {}

RecordLog::RecordLog(RecordLogWriting writing)
    : writeCall_(writing.write != nullptr ? writing.write : systemWrite),
      blockSize_(writing.blockSize > 0 ? writing.blockSize : 1) {}

RecordLog::~RecordLog() { closeQuietly(); }

void RecordLog::openRecordLog(const std::filesystem::path& path, std::string_view geneName,
                              std::string_view parentName) {
    if (isOpen()) closeRecordLog();
    // Looked at before opening, so that opening never waits on a FIFO nor touches a device;
    // the open itself neither waits (O_NONBLOCK) nor empties the file before it is known to be a
    // regular one.
    refuseNonRegularTarget(path);
    const int descriptor =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (descriptor < 0) {
        // A FIFO without a reader, made between the look and the open.
        if (errno == ENXIO) throw FileFailure(FailureCode::badPath, notRegularFileReason(S_IFIFO));
        throw FileFailure(failureCodeFromErrno(errno, false));
    }
    FileDescriptor file(descriptor);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) throw FileFailure(failureCodeFromErrno(errno, false));
    if (!S_ISREG(status.st_mode)) {
        throw FileFailure(FailureCode::badPath, notRegularFileReason(status.st_mode));
    }
    // Held until the log is closed, and taken before the file is emptied: a second run that
    // would record into the same file is refused, and the first run's log stays its own. A
    // file system without locks (some network ones) records unlocked.
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        throw RecordLogInUse();
    }
    if (::ftruncate(file.get(), 0) != 0) throw FileFailure(failureCodeFromErrno(errno, false));
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags >= 0) ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);
    descriptor_ = file.release();
    buffer_.clear();
    lineEnds_.clear();
    onDisk_ = 0;
    wholeOnDisk_ = 0;
    write(recordLogHeader(geneName, parentName));
}

void RecordLog::appendRecord(std::string_view dna, std::int32_t birthGeneration,
                             float lifeValue) {
    // A log closed by a failure takes no more lines; the failure has already been reported.
    if (!isOpen()) return;
    write(recordLine(dna, birthGeneration, lifeValue));
}

void RecordLog::closeRecordLog() {
    if (!isOpen()) return;
    if (const int errorNumber = writeOut(buffer_.size())) {
        throw FileFailure(failureCodeFromErrno(errorNumber, false));
    }
    const int descriptor = descriptor_;
    descriptor_ = -1;
    // A closed log is on the disk for good, as a replaced file is. File systems that cannot
    // sync (EINVAL) still hold it once it is closed.
    if (::fsync(descriptor) != 0 && errno != EINVAL) {
        const int errorNumber = errno;
        ::close(descriptor);
        throw FileFailure(failureCodeFromErrno(errorNumber, false));
    }
    if (::close(descriptor) != 0 && errno != EINTR) {
        throw FileFailure(failureCodeFromErrno(errno, false));
    }
}

void RecordLog::write(std::string_view bytes) {
    buffer_ += bytes;
    lineEnds_.push_back(onDisk_ + buffer_.size());
    const std::size_t whole = buffer_.size() / blockSize_ * blockSize_;
    if (whole == 0) return;
    if (const int errorNumber = writeOut(whole)) {
        throw FileFailure(failureCodeFromErrno(errorNumber, false));
    }
}

int RecordLog::writeOut(std::size_t size) {
    std::size_t written = 0;
    int errorNumber = 0;
    while (written < size) {
        const long got = writeCall_(descriptor_, buffer_.data() + written, size - written);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            errorNumber = got < 0 ? errno : EIO;
            break;
        }
        written += static_cast<std::size_t>(got);
    }
    onDisk_ += written;
    buffer_.erase(0, written);
    std::size_t passed = 0;
    while (passed < lineEnds_.size() && lineEnds_[passed] <= onDisk_) {
        wholeOnDisk_ = lineEnds_[passed++];
    }
    lineEnds_.erase(lineEnds_.begin(), lineEnds_.begin() + static_cast<std::ptrdiff_t>(passed));
    if (errorNumber == 0) return 0;
    // What did reach the file ends with whole lines; the lines that could not follow are lost
    // with the space they needed.
    if (onDisk_ != wholeOnDisk_) {
        (void)::ftruncate(descriptor_, static_cast<off_t>(wholeOnDisk_));
    }
    ::close(descriptor_);
    descriptor_ = -1;
    buffer_.clear();
    lineEnds_.clear();
    return errorNumber;
}

void RecordLog::closeQuietly() {
    if (!isOpen()) return;
    if (writeOut(buffer_.size()) != 0) return;
    ::fsync(descriptor_);
    ::close(descriptor_);
    descriptor_ = -1;
}

}  // namespace codon
