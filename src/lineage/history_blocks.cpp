// Writing and reading the history file's blocks.
#include "lineage/history_blocks.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "genefile/file_failure.h"

namespace codon {

namespace {

// The bytes come from shifts, not from a copy of memory, so the file is the same whatever the byte
// order of the machine: 0x01020304 is stored as 04 03 02 01.
void putLittleEndian32(char* at, std::uint32_t value) {
    for (int k = 0; k < 4; ++k) at[k] = static_cast<char>((value >> (8 * k)) & 0xff);
}

// Each byte passes through unsigned char first, since a plain char of 0x80 or more may be negative
// and would not fit the unsigned value it is shifted in.
std::uint32_t getLittleEndian32(const char* at) {
    std::uint32_t value = 0;
    for (int k = 0; k < 4; ++k) value |= std::uint32_t{static_cast<unsigned char>(at[k])} << (8 * k);
    return value;
}

std::string headerBytes() {
    std::string header(historyMagic);
    // Growing the string leaves four zero bytes after the magic, which the version then fills.
    header.resize(historyHeaderSize);
    putLittleEndian32(header.data() + historyMagic.size(), historyFormatVersion);
    return header;
}

// Writes bytes whole, going on after short writes; throws FileFailure with errno's code.
void writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            // An interrupted call wrote nothing, so the same bytes are tried again; any other
            // error ends the write, perhaps with part of the bytes already in the file.
            if (errno == EINTR) continue;
            throw FileFailure(failureCodeFromErrno(errno, false), std::strerror(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Checks the header of a file open for reading; throws HistoryFileError naming path.
void checkHeader(std::istream& in, const std::filesystem::path& path) {
    std::string header(historyHeaderSize, '\0');
    in.read(header.data(), static_cast<std::streamsize>(header.size()));
    // A file shorter than the header gives a short count and is refused here, before the version
    // bytes are looked at.
    if (static_cast<std::size_t>(in.gcount()) != header.size() ||
        std::string_view(header).substr(0, historyMagic.size()) != historyMagic) {
        throw HistoryFileError(path.string() + ": not a history file");
    }
    const std::uint32_t version = getLittleEndian32(header.data() + historyMagic.size());
    if (version != historyFormatVersion) {
        throw HistoryFileError(path.string() + ": a history file of format version " +
                               std::to_string(version) +
                               ", which this build does not read (it reads version " +
                               std::to_string(historyFormatVersion) + ")");
    }
}

}  // namespace

// Computed here rather than by zlib, which the page's build does not have: the reflected
// polynomial 0xEDB88320, a byte at a time through a table made once.
std::uint32_t historyChecksum(std::string_view bytes) {
    // The table is built on the first call and shared by later ones; the language makes that
    // initialisation happen once even when threads arrive together.
    static const auto table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            // Eight steps, one for each bit of n: the lowest bit is shifted out, and the
            // polynomial is mixed in when that bit was 1.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    // The register starts with all bits set and is inverted at the end, so an empty input gives 0
    // and "123456789" gives 0xCBF43926.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) crc = table[(crc ^ static_cast<unsigned char>(byte)) & 0xff] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

bool looksLikeHistoryFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string start(historyMagic.size(), '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    // A file that cannot be opened or is shorter than the magic leaves the stream failed, so the
    // answer is false without an exception.
    return in && start == historyMagic;
}

HistoryBlockWriter::HistoryBlockWriter(std::filesystem::path path, int descriptor, std::uint64_t size)
    : path_(std::move(path)), descriptor_(descriptor), size_(size) {}

// The source is left with descriptor -1, which its destructor skips, so the descriptor is closed
// once, by its new owner.
HistoryBlockWriter::HistoryBlockWriter(HistoryBlockWriter&& other) noexcept
    : path_(std::move(other.path_)),
      descriptor_(std::exchange(other.descriptor_, -1)),
      size_(other.size_) {}

HistoryBlockWriter& HistoryBlockWriter::operator=(HistoryBlockWriter&& other) noexcept {
    if (this != &other) {
        // The file held until now is closed before its descriptor is overwritten, or it would
        // leak; the self-assignment test keeps this from closing the very descriptor being kept.
        if (descriptor_ >= 0) ::close(descriptor_);
        path_ = std::move(other.path_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        size_ = other.size_;
    }
    return *this;
}

HistoryBlockWriter::~HistoryBlockWriter() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

HistoryBlockWriter HistoryBlockWriter::create(const std::filesystem::path& path) {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (descriptor < 0) throw FileFailure(failureCodeFromErrno(errno, false), std::strerror(errno));
    // The writer owns the descriptor before the header goes out, so that its destructor closes the
    // file if writeAll throws.
    HistoryBlockWriter writer(path, descriptor, 0);
    const std::string header = headerBytes();
    writeAll(descriptor, header);
    writer.size_ = header.size();
    return writer;
}

// Finds the end of the whole blocks by reading the file through once, checksums included, so its
// cost grows with the file. A file whose header does not read throws from the reader before
// anything is cut.
HistoryBlockWriter HistoryBlockWriter::reopen(const std::filesystem::path& path) {
    std::uint64_t whole = 0;
    {
        HistoryBlockReader reader(path);
        while (reader.next()) {
        }
        // With the header of 28 bytes and one whole block of 100 payload bytes, this is 28 + 8 +
        // 100 = 136; a torn block after it is cut off at byte 136.
        whole = reader.offset();
    }
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (descriptor < 0) throw FileFailure(failureCodeFromErrno(errno, false), std::strerror(errno));
    HistoryBlockWriter writer(path, descriptor, whole);
    if (::ftruncate(descriptor, static_cast<off_t>(whole)) != 0) {
        throw FileFailure(failureCodeFromErrno(errno, false), std::strerror(errno));
    }
    return writer;
}

void HistoryBlockWriter::append(std::string_view payload) {
    // This is the same limit that next() applies, so a block accepted here is not taken for damage
    // because of its length. An empty payload is allowed and makes a block of 8 bytes.
    if (payload.size() > historyLargestBlock) {
        throw std::length_error("a history block of " + std::to_string(payload.size()) +
                                " bytes is too large");
    }
    // The block's header and payload go out in one write where the system allows, so that a
    // torn block is rare; the reader copes with one either way.
    std::string block(historyBlockHeaderSize, '\0');
    putLittleEndian32(block.data(), static_cast<std::uint32_t>(payload.size()));
    putLittleEndian32(block.data() + 4, historyChecksum(payload));
    block.append(payload);
    try {
        writeAll(descriptor_, block);
    } catch (...) {
        // Cut off what of the block was written, so that a later block cannot follow a torn one.
        [[maybe_unused]] const int cut = ::ftruncate(descriptor_, static_cast<off_t>(size_));
        throw;
    }
    // The size moves on only after the whole block is written, so during a write it still marks
    // the end of the previous block, which is where a failed append cuts the file.
    size_ += block.size();
}

void HistoryBlockWriter::sync() {
    // EINVAL is let pass because it means that the descriptor is of a kind that cannot be
    // synchronised, not that data was lost.
    if (::fdatasync(descriptor_) != 0 && errno != EINVAL) {
        throw FileFailure(failureCodeFromErrno(errno, false), std::strerror(errno));
    }
}

HistoryBlockReader::HistoryBlockReader(const std::filesystem::path& path) : in_(path, std::ios::binary) {
    if (!in_)
        throw HistoryFileError(path.string() + ": cannot open the history file: " + std::strerror(errno));
    in_.seekg(0, std::ios::end);
    // The size is taken once, so blocks appended after the opening are not seen by this reader.
    fileSize_ = static_cast<std::uint64_t>(in_.tellg());
    in_.seekg(0);
    checkHeader(in_, path);
    offset_ = historyHeaderSize;
}

std::optional<std::string> HistoryBlockReader::next() {
    // Damage is remembered, so further calls return nothing until seek() clears it. An offset at
    // or past the end stops here without being counted as damage.
    if (damaged_ || offset_ >= fileSize_) return std::nullopt;
    const auto stop = [this]() -> std::optional<std::string> {
        damaged_ = true;
        return std::nullopt;
    };
    // One to seven bytes left over cannot hold a block header. Passing this test also keeps the
    // subtraction in the length check below from wrapping round.
    if (fileSize_ - offset_ < historyBlockHeaderSize) return stop();
    char head[historyBlockHeaderSize];
    // The position is set from offset_ on each call, which is why seek() need only change that
    // number.
    in_.seekg(static_cast<std::streamoff>(offset_));
    if (!in_.read(head, sizeof head)) return stop();
    const std::uint32_t length = getLittleEndian32(head);
    const std::uint32_t checksum = getLittleEndian32(head + 4);
    // The length is checked against what the file holds before anything is allocated for it.
    if (length > historyLargestBlock || fileSize_ - offset_ - historyBlockHeaderSize < length)
        return stop();
    std::string payload(length, '\0');
    if (!in_.read(payload.data(), static_cast<std::streamsize>(length))) return stop();
    if (historyChecksum(payload) != checksum) return stop();
    // Only a block that passed its checksum moves the offset, so after damage offset() is still
    // the start of the bad block, the place where reopen() cuts.
    offset_ += historyBlockHeaderSize + length;
    return payload;
}

}  // namespace codon
