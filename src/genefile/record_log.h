// The record log: two quoted header lines, then one line per accepted individual.
#pragma once

#include <cstdint>
#include <cstddef>
#include <filesystem>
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

// How a log's bytes reach its file. The file's bytes come out the same whatever is chosen.
struct RecordLogWriting {
    // In place of ::write (nullptr): the page's storage takes the log in chunks, and tests put a
    // call there that fails part way, as a full disk does.
    LogWriteCall write = nullptr;
    // The log reaches its file in whole blocks of this many bytes, and the rest when it is
    // closed. The page offers the log for download while it is still open, so it writes every
    // byte at once (1).
    std::size_t blockSize = 512;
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
    // takes no lines.
    void appendRecord(std::string_view dna, std::int32_t birthGeneration, float lifeValue);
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

    LogWriteCall writeCall_;
    std::size_t blockSize_;
    int descriptor_ = -1;
    std::string buffer_;
    // Bytes of the log in the file, and the file offsets at which the lines still in the
    // buffer end (in order); wholeOnDisk_ is the end of the last line wholly in the file.
    std::uint64_t onDisk_ = 0;
    std::uint64_t wholeOnDisk_ = 0;
    std::vector<std::uint64_t> lineEnds_;
};

}  // namespace codon
