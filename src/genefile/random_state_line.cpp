// Finding the RND= line of a gene file.
#include "genefile/random_state_line.h"

#include <stdexcept>
#include <string>

#include "genefile/dna_file.h"
#include "genefile/file_failure.h"
#include "genefile/regular_file.h"

namespace codon {

namespace {

bool isBlank(char byte) { return byte == ' ' || byte == '\t'; }

// The value as the writer prints it (" 12345 "): decimal digits alone, blanks around them
// allowed. Anything else ("abc12", "12abc", "1.5", "-3") is refused rather than read as the
// number it starts or ends with, which would repeat some other run without a word.
std::optional<std::uint32_t> stateOfLine(std::string_view line) {
    if (line.size() < 4) return std::nullopt;
    const std::string_view key = line.substr(0, 4);
    if (key != "RND=" && key != "rnd=") return std::nullopt;
    const std::string_view value = line.substr(4);
    std::size_t first = 0;
    std::size_t last = value.size();
    while (first < last && isBlank(value[first])) ++first;
    while (last > first && isBlank(value[last - 1])) --last;
    const std::string_view digits = value.substr(first, last - first);
    std::uint32_t state = 0;
    bool valid = !digits.empty();
    for (const char byte : digits) {
        if (byte < '0' || byte > '9' || state > 0xFFFFFF) {
            valid = false;
            break;
        }
        state = state * 10 + static_cast<std::uint32_t>(byte - '0');
    }
    if (!valid || state > 0xFFFFFF) {
        throw std::runtime_error("the RND= line holds '" + std::string(value) +
                                 "', not a generator state from 0 to 16777215 (write it as the "
                                 "digits alone, as SAVE-AS does)");
    }
    return state;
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
