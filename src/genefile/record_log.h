// The record log: two quoted header lines, then one line per accepted individual.
#pragma once

#include <cstdint>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "genefile/file_failure.h"

namespace codon {

// The default name of the log, in the current folder.
inline constexpr const char* recordLogFileName = "KIROKU.DAT";

std::string recordLogHeader(std::string_view geneName, std::string_view parentName);
std::string recordLine(std::string_view dna, std::int32_t birthGeneration, float lifeValue);

// The failure of opening a log that another run is recording into (badPath, with the reason
// fileInUseReason): the log is left to that run, and a run refused it may evolve on without one.
class RecordLogInUse : public FileFailure {
public:
    RecordLogInUse();
};

// The call through which the log's bytes reach the file, as ::write.
using LogWriteCall = long (*)(int descriptor, const void* bytes, std::size_t size);

// What a file system has free for the file a descriptor is open on, and its whole size, in bytes.
struct FreeSpace {
    std::uint64_t available = 0;
    std::uint64_t total = 0;
};
// Asks the file system of a descriptor how much is free, as ::fstatvfs: false when it cannot say.
using FreeSpaceCall = bool (*)(int descriptor, FreeSpace& space);

inline constexpr std::uint64_t defaultRecordReserveBytes = 1024ull * 1024 * 1024;
inline constexpr double defaultRecordReservePercent = 5.0;

// Where a log stops by itself, before the disk is full: at full speed K records about 1 GB a
// second. The reserve needed is the smaller of the two given, so that a small disk keeps a
// share of itself and a large one no more than the size; none given keeps none.
struct RecordLogBounds {
    // The log never grows past this many bytes (its headers always go in).
    std::optional<std::uint64_t> limitBytes;
    // The log stops while less than this is free on its file system...
    std::optional<std::uint64_t> reserveBytes;
    // ...or less than this share of it, in per cent.
    std::optional<double> reservePercent;
};

// What K keeps free unless told otherwise: 1 GiB, or 5 % of the disk when that is less.
inline RecordLogBounds defaultRecordingBounds() {
    return {std::nullopt, defaultRecordReserveBytes, defaultRecordReservePercent};
}

// Why a log stopped by itself.
enum class RecordLogStop { none, limitReached, reserveReached };

class RecordLog;
// Why the log stopped, in English for a title or standard error: "it reached its limit of 10.0
// MiB", "less than 1.0 GiB would stay free on its disk".
std::string recordLogStopReason(RecordLogStop stop, const RecordLog& log);
// 512 -> "512 bytes", 1536000 -> "1.5 MiB".
std::string byteSizeWords(std::uint64_t bytes);

// How a log's bytes reach its file. The file's bytes come out the same whatever is chosen.
struct RecordLogWriting {
    // In place of ::write (nullptr): the page's storage takes the log in chunks, and tests put a
    // call there that fails part way, as a full disk does.
    LogWriteCall write = nullptr;
    // The log reaches its file in whole blocks of this many bytes, and the rest when it is
    // closed. The page offers the log for download while it is still open, so it writes every
    // byte at once (1).
    std::size_t blockSize = 512;
    // In place of ::fstatvfs (nullptr): tests plant a file system that is nearly full. The
    // free space is asked again only after a share of what was left has been written, so that
    // it costs nothing at full speed.
    FreeSpaceCall freeSpace = nullptr;
    RecordLogBounds bounds{};
};

// Open exactly while recording. Lines go through a buffer of the block size and reach the disk
// when it fills and when the log is closed; the destructor closes it complete. Whatever happens,
// the file holds whole lines: a write that fails part way is cut back to the end of the last
// line that reached the disk whole.
class RecordLog {
public:
    explicit RecordLog(RecordLogWriting writing = {});
    ~RecordLog();
    RecordLog(const RecordLog&) = delete;
    RecordLog& operator=(const RecordLog&) = delete;

    // Creates the file afresh and writes the headers. Only a regular file (or a new one) is
    // taken: a FIFO, device or folder is refused before anything is written. The file stays
    // locked (flock) while it is open: one that another run is recording into is refused, with
    // RecordLogInUse, and is left as it was. Throws FileFailure.
    void openRecordLog(const std::filesystem::path& path, std::string_view geneName,
                       std::string_view parentName);
    // Throws FileFailure; the log is then closed with the whole lines it holds. A closed log
    // takes no lines. A line that would take the log past its limit, or one written while the
    // disk has less than the reserve free, is not written: the log is closed complete with the
    // lines before it, and the reason returned (a failure to close it throws as above).
    RecordLogStop appendRecord(std::string_view dna, std::int32_t birthGeneration, float lifeValue);
    // Bytes of the log so far, its buffer included; still the final size once it is closed.
    std::uint64_t size() const { return onDisk_ + buffer_.size(); }
    const RecordLogBounds& bounds() const { return bounds_; }
    // What the file system had free when it was last asked (none before it is asked, or when
    // it cannot say).
    std::optional<FreeSpace> lastFreeSpace() const { return lastFreeSpace_; }
    // Writes out the buffer, syncs the file and closes it. Throws FileFailure when the last
    // write or the sync fails.
    void closeRecordLog();
    bool isOpen() const { return descriptor_ >= 0; }

private:
    void write(std::string_view bytes);
    // Writes the first size bytes of the buffer; on failure cuts the file back, closes it and
    // returns the errno.
    int writeOut(std::size_t size);
    void closeQuietly();
    // Whether the disk still has the reserve free; asks the file system only once the bytes
    // written since it was last asked reach the share of the room it left.
    bool reserveStillFree(std::size_t comingBytes);

    LogWriteCall writeCall_;
    std::size_t blockSize_;
    FreeSpaceCall freeSpaceCall_;
    RecordLogBounds bounds_;
    std::optional<FreeSpace> lastFreeSpace_;
    // Bytes still to be written before the free space is asked again.
    std::uint64_t untilSpaceCheck_ = 0;
    int descriptor_ = -1;
    std::string buffer_;
    // Bytes of the log in the file, and the file offsets at which the lines still in the
    // buffer end (in order); wholeOnDisk_ is the end of the last line wholly in the file.
    std::uint64_t onDisk_ = 0;
    std::uint64_t wholeOnDisk_ = 0;
    std::vector<std::uint64_t> lineEnds_;
};

}  // namespace codon
