// Finding the RND= line of a gene file.
#include "genefile/random_state_line.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "genefile/dna_file.h"
#include "genefile/file_failure.h"
#include "genefile/regular_file.h"

namespace codon {

namespace {

// Finds the generator state in a gene file's bytes by cutting them into lines and trying each as
// an RND= line. A line with another key gives nothing, while one with the key must hold a valid
// state or the whole reading throws. The file version gathers all bytes first and hands them to
// the in-memory one, so both follow the same rules.
std::optional<std::uint32_t> stateOfLine(std::string_view line) {
    if (line.size() < 4) return std::nullopt;
    const std::string_view key = line.substr(0, 4);
    if (key != "RND=" && key != "rnd=") return std::nullopt;
    const std::string_view value = line.substr(4);
    const bool anyDigit = value.find_first_of("0123456789") != std::string_view::npos;
    std::int32_t state = 0;
    try {
        state = readAgeValue(value);
    } catch (const FileFailure&) {
        // An unreadable value becomes -1, so that it fails the range test below and gets the same
        // message as a number out of range.
        state = -1;
    }
    if (!anyDigit || state < 0 || state > 0xFFFFFF) {
        throw std::runtime_error("the RND= line holds '" + std::string(value) +
                                 "', not a generator state from 0 to 16777215");
    }
    return static_cast<std::uint32_t>(state);
}

}  // namespace

std::optional<std::uint32_t> randomStateInGeneFile(std::string_view fileBytes) {
    // Lines as the gene-file reader has them: a CR ends one (with a LF right after it), 0x1A
    // ends the data, bytes 0x00 are dropped.
    std::optional<std::uint32_t> state;
    std::string line;
    bool afterCarriageReturn = false;
    for (const char byte : fileBytes) {
        if (byte == '\x1A') break;
        // Only a LF right after a CR is dropped; a lone LF stays in the line and does not start a
        // new one.
        if (afterCarriageReturn && byte == '\n') {
            afterCarriageReturn = false;
            continue;
        }
        afterCarriageReturn = false;
        if (byte == '\r') {
            // A later state replaces an earlier one, but a bad value throws even when a good line
            // follows.
            if (std::optional<std::uint32_t> found = stateOfLine(line)) state = found;
            line.clear();
            afterCarriageReturn = true;
        } else if (byte != '\0') {
            line += byte;
        }
    }
    // The last line may end at the end of the data or at 0x1A without a CR.
    if (std::optional<std::uint32_t> found = stateOfLine(line)) state = found;
    return state;
}

std::optional<std::uint32_t> readRandomStateLine(const std::filesystem::path& path) {
    const FileDescriptor file = openRegularFileForReading(path);
    std::string bytes;
    char chunk[65536];
    while (const std::size_t got = readSome(file.get(), chunk, sizeof chunk)) bytes.append(chunk, got);
    return randomStateInGeneFile(bytes);
}

}  // namespace codon
