// The record log: the two header lines, the line of each accepted individual, and the 512-byte
// buffer through which they reach the disk.
#include "genefile/record_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <iterator>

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

bool systemFreeSpace(int descriptor, FreeSpace& space) {
    struct statvfs status {};
    if (::fstatvfs(descriptor, &status) != 0) return false;
    const std::uint64_t unit = status.f_frsize != 0 ? status.f_frsize : status.f_bsize;
    space.available = static_cast<std::uint64_t>(status.f_bavail) * unit;
    space.total = static_cast<std::uint64_t>(status.f_blocks) * unit;
    return true;
}

// The free space is asked again after half the room above the reserve has been written, and at
// least this often: another program may fill the disk too.
constexpr std::uint64_t longestSpaceCheckStride = 64ull * 1024 * 1024;
// Near the reserve it is asked every so many bytes, not before every line: the reserve is kept
// to within that much.
constexpr std::uint64_t shortestSpaceCheckStride = 4096;

std::uint64_t reserveNeeded(const RecordLogBounds& bounds, const FreeSpace& space) {
    if (!bounds.reservePercent) return bounds.reserveBytes.value_or(0);
    const auto share = static_cast<std::uint64_t>(
        std::ceil(static_cast<double>(space.total) * *bounds.reservePercent / 100.0));
    return bounds.reserveBytes ? std::min(*bounds.reserveBytes, share) : share;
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
    static const std::string columns = "\"" + sjis("誕生世代") + "\",\"" + sjis("生命値") + "\",\"" +
                                       sjis("遺伝子長") + "\",\"" + sjis("遺伝子") + "\"\r\n";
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

std::string byteSizeWords(std::uint64_t bytes) {
    constexpr const char* units[] = {"KiB", "MiB", "GiB", "TiB"};
    if (bytes < 10 * 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    double amount = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    while (amount >= 1024.0 && unit + 1 < std::size(units)) {
        amount /= 1024.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", amount, units[unit]);
    return text;
}

std::string recordLogStopReason(RecordLogStop stop, const RecordLog& log) {
    switch (stop) {
    case RecordLogStop::limitReached:
        return "it reached its limit of " + byteSizeWords(log.bounds().limitBytes.value_or(0));
    case RecordLogStop::reserveReached: {
        const std::optional<FreeSpace> space = log.lastFreeSpace();
        const std::uint64_t needed = space ? reserveNeeded(log.bounds(), *space) : 0;
        return "less than " + byteSizeWords(needed) + " would stay free on its disk";
    }
    case RecordLogStop::none:
        break;
    }
    return "it goes on";
}

RecordLogInUse::RecordLogInUse() : FileFailure(FailureCode::badPath, fileInUseReason) {}

RecordLog::RecordLog(RecordLogWriting writing)
    : writeCall_(writing.write != nullptr ? writing.write : systemWrite),
      blockSize_(writing.blockSize > 0 ? writing.blockSize : 1),
      freeSpaceCall_(writing.freeSpace != nullptr ? writing.freeSpace : systemFreeSpace),
      bounds_(writing.bounds) {}

RecordLog::~RecordLog() { closeQuietly(); }

void RecordLog::openRecordLog(const std::filesystem::path& path, std::string_view geneName,
                              std::string_view parentName) {
    if (isOpen()) closeRecordLog();
    // Looked at before opening, so that opening never waits on a FIFO nor touches a device;
    // the open itself neither waits (O_NONBLOCK) nor empties the file before it is known to be a
    // regular one.
    refuseNonRegularTarget(path);
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                                  0666);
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
    lastFreeSpace_.reset();
    // The first line asks at once: a disk already short of the reserve takes only the headers.
    untilSpaceCheck_ = 0;
    write(recordLogHeader(geneName, parentName));
}

RecordLogStop RecordLog::appendRecord(std::string_view dna, std::int32_t birthGeneration, float lifeValue) {
    // A log closed by a failure takes no more lines; the failure has already been reported.
    if (!isOpen()) return RecordLogStop::none;
    const std::string line = recordLine(dna, birthGeneration, lifeValue);
    RecordLogStop stop = RecordLogStop::none;
    if (bounds_.limitBytes && size() + line.size() > *bounds_.limitBytes) {
        stop = RecordLogStop::limitReached;
    } else if (!reserveStillFree(line.size())) {
        stop = RecordLogStop::reserveReached;
    }
    if (stop != RecordLogStop::none) {
        closeRecordLog();
        return stop;
    }
    write(line);
    return RecordLogStop::none;
}

bool RecordLog::reserveStillFree(std::size_t comingBytes) {
    if (!bounds_.reserveBytes && !bounds_.reservePercent) return true;
    if (untilSpaceCheck_ > comingBytes) {
        untilSpaceCheck_ -= comingBytes;
        return true;
    }
    FreeSpace space;
    if (!freeSpaceCall_(descriptor_, space)) {
        // A file system that cannot say is asked again later; a full one still fails the write.
        lastFreeSpace_.reset();
        untilSpaceCheck_ = longestSpaceCheckStride;
        return true;
    }
    lastFreeSpace_ = space;
    // The buffer has not reached the disk yet, nor has this line.
    const std::uint64_t pending = buffer_.size() + comingBytes;
    const std::uint64_t needed = reserveNeeded(bounds_, space) + pending;
    if (space.available < needed) return false;
    untilSpaceCheck_ = std::clamp((space.available - needed) / 2, shortestSpaceCheckStride,
                                  longestSpaceCheckStride);
    return true;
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
