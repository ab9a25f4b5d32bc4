// The history file's container: a versioned header, then blocks appended in place, each with
// its length and a checksum, so that a run killed in the middle of a write leaves a file that
// reads to its last whole block.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace codon {

// The file's first bytes: the name of the format, then its version as four little-endian bytes.
// The CR LF and the ^Z make a file that a text tool damaged fail at once.
inline constexpr std::string_view historyMagic = "CODON-GARDEN HISTORY\r\n\x1a\n";
inline constexpr std::uint32_t historyFormatVersion = 1;
inline constexpr std::size_t historyHeaderSize = historyMagic.size() + 4;
// A block's own bytes before its payload: the payload's length and its CRC-32, little-endian.
inline constexpr std::size_t historyBlockHeaderSize = 8;
// No block is larger: a length beyond it is read as damage rather than as a reason to allocate.
inline constexpr std::uint32_t historyLargestBlock = 64u << 20;

// A history file that cannot be read as one: not a history file, a version this build does not
// know, or a file that cannot be opened.
class HistoryFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Appends blocks to a history file. The file is opened for appending only, so that what is
// already there is never rewritten.
class HistoryBlockWriter {
public:
    // Creates path afresh with the header; an existing file of that name is replaced.
    static HistoryBlockWriter create(const std::filesystem::path& path);
    // Opens an existing history file to go on with it: a torn last block, left by a run that was
    // killed, is cut off first, so that the next block follows the last whole one.
    static HistoryBlockWriter reopen(const std::filesystem::path& path);

    HistoryBlockWriter(HistoryBlockWriter&&) noexcept;
    HistoryBlockWriter& operator=(HistoryBlockWriter&&) noexcept;
    ~HistoryBlockWriter();

    // Writes one block whole, or throws FileFailure (disk full, for instance) having written a
    // torn block at the most, which the reader leaves out.
    void append(std::string_view payload);
    // Makes what was appended durable.
    void sync();
    // The file's size: the header and every block appended.
    std::uint64_t size() const { return size_; }
    const std::filesystem::path& path() const { return path_; }

private:
    HistoryBlockWriter(std::filesystem::path path, int descriptor, std::uint64_t size);
    std::filesystem::path path_;
    int descriptor_ = -1;
    std::uint64_t size_ = 0;
};

// Reads a history file block by block, to its last whole block.
class HistoryBlockReader {
public:
    // Throws HistoryFileError when path cannot be opened or does not start with a header this
    // build reads.
    explicit HistoryBlockReader(const std::filesystem::path& path);

    // The next whole block's payload, or nothing at the end of the whole blocks: at the end of
    // the file, or where a block is torn or damaged (its length runs past the end, or its
    // checksum differs).
    std::optional<std::string> next();
    // Goes on from offset, the start of a block that next() returned before.
    void seek(std::uint64_t offset) {
        offset_ = offset;
        damaged_ = false;
    }
    // Where the next block starts: after the last, the end of what reads whole.
    std::uint64_t offset() const { return offset_; }
    // The file's size when it was opened; more than offset() at the end when the file's tail
    // did not read whole.
    std::uint64_t fileSize() const { return fileSize_; }
    // True once next() has stopped at a tail that is not a whole block.
    bool stoppedAtDamage() const { return damaged_; }

private:
    std::ifstream in_;
    std::uint64_t offset_ = 0;
    std::uint64_t fileSize_ = 0;
    bool damaged_ = false;
};

// Whether the file at path begins as a history file does (any version): what a command given a
// record log or a history tells them apart by. False for a file that cannot be read.
bool looksLikeHistoryFile(const std::filesystem::path& path);

// The CRC-32 (as zlib and PNG compute it) of bytes.
std::uint32_t historyChecksum(std::string_view bytes);

}  // namespace codon
