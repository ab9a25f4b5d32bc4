// The DNA file reader, which fills the gene record from a file's lines, and the writer used by
// Save, which replaces a file only once its new contents are complete.
#include "genefile/dna_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "genefile/file_failure.h"
#include "genefile/file_replacement.h"
#include "genefile/regular_file.h"
#include "genefile/shift_jis_bytes.h"
#include "machine/message_prefix.h"
#include "machine/number_print.h"

namespace codon {

namespace {

constexpr char endOfData = '\x1A';
constexpr std::size_t keyLength = 4;
// A line is a key and a value of at most a text's length; anything longer would have to be cut.
constexpr std::size_t maxLineLength = keyLength + maxTextLength;

bool isBlank(char byte) { return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n'; }
bool isDigit(char byte) { return byte >= '0' && byte <= '9'; }

// ASCII a-z and the full-width small letters become capitals; the second byte of any other
// double-byte character is left alone even when it looks like a small letter.
std::string upperCaseDna(std::string_view value) {
    std::string dna(value);
    for (std::size_t i = 0; i < dna.size();) {
        std::size_t length = shiftJisCharacterLength(dna, i);
        if (length == 1) {
            if (dna[i] >= 'a' && dna[i] <= 'z') dna[i] = char(dna[i] - 'a' + 'A');
        } else {
            auto lead = static_cast<unsigned char>(dna[i]);
            auto trail = static_cast<unsigned char>(dna[i + 1]);
            if (lead == 0x82 && trail >= 0x81 && trail <= 0x9A) dna[i + 1] = char(trail - 0x21);
        }
        i += length;
    }
    return dna;
}

}  // namespace

std::int32_t readAgeValue(std::string_view value) {
    std::string text;
    text.reserve(value.size());
    for (char byte : value) {
        if (!isBlank(byte)) text += byte;
    }

    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The number is 0.<significant> x 10^decimalExponent; leading zeros are not significant.
    std::string significant;
    std::int64_t decimalExponent = 0;
    bool anyDigit = false;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        anyDigit = true;
        if (significant.empty() && text[i] == '0') continue;
        significant += text[i];
        ++decimalExponent;
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && isDigit(text[i]); ++i) {
            anyDigit = true;
            if (significant.empty() && text[i] == '0') {
                --decimalExponent;
                continue;
            }
            significant += text[i];
        }
    }
    if (!anyDigit || significant.empty()) return 0;

    if (i < text.size() && (text[i] == 'E' || text[i] == 'D')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        // Beyond a million the outcome (overflow or zero) no longer depends on the exponent, so
        // it is held there rather than left to overflow.
        constexpr std::int64_t exponentCap = 1000000;
        std::int64_t exponent = 0;
        for (; i < text.size() && isDigit(text[i]); ++i) {
            exponent = std::min(exponentCap, exponent * 10 + (text[i] - '0'));
        }
        decimalExponent += negativeExponent ? -exponent : exponent;
    }

    // At 10^10 and above no whole number fits in 32 bits; below 10^-2 every value rounds to 0.
    if (decimalExponent > 10) throw FileFailure(FailureCode::overflow);
    if (decimalExponent < -1) return 0;

    std::string normal = "0." + significant + "e" + std::to_string(decimalExponent);
    // strtod rounds correctly in glibc and in the browser build's libc alike (whose C++ library
    // has no floating-point from_chars); the program never changes the C locale.
    double number = std::strtod(normal.c_str(), nullptr);
    if (negative) number = -number;
    // The default rounding mode sends a tie to the even neighbour.
    double whole = std::nearbyint(number);
    if (whole < -2147483648.0 || whole > 2147483647.0) throw FileFailure(FailureCode::overflow);
    return static_cast<std::int32_t>(whole);
}

GeneLineReader::GeneLineReader(const GeneRecord& record) : dna_(record.dna) {}

void GeneLineReader::take(std::string_view bytes) {
    for (char byte : bytes) {
        if (ended_) return;
        if (byte == endOfData) {
            ended_ = true;
            return;
        }
        anyData_ = true;
        // A CR ends the line and takes a LF right after it along, NUL bytes between them
        // dropped as anywhere else.
        if (lineFeedMayFollow_) {
            if (byte == '\0') continue;
            lineFeedMayFollow_ = false;
            if (byte == '\n') continue;
        }
        lineOpen_ = true;
        if (byte == '\0') continue;
        // A LF anywhere else is an ordinary byte, and so is a CR right after such a LF.
        if (byte == '\r' && !afterStrayLineFeed_) {
            takeLine();
            lineFeedMayFollow_ = true;
            continue;
        }
        if (line_.size() == maxLineLength) throw FileFailure(FailureCode::textTooLong);
        line_ += byte;
        afterStrayLineFeed_ = byte == '\n';
        if (afterStrayLineFeed_) notes_.lineFeedInLine = true;
    }
}

GeneFileNotes GeneLineReader::finish(GeneRecord& record) {
    if (!anyData_) throw FileFailure(FailureCode::endOfFile);
    // A last line without a line end is read up to the end of the data.
    if (lineOpen_) takeLine();
    record.parentName = std::move(parentName_);
    record.birthGeneration = birthGeneration_;
    record.dna = std::move(dna_);
    notes_.noDnaLine = !dnaLineSeen_;
    return notes_;
}

void GeneLineReader::takeLine() {
    if (line_.size() >= keyLength) {
        const std::string_view line = line_;
        const std::string_view key = line.substr(0, keyLength);
        const std::string_view value = line.substr(keyLength);
        if (key == "MOM=" || key == "mom=") {
            parentName_.assign(value);
        } else if (key == "AGE=" || key == "age=") {
            birthGeneration_ = readAgeValue(value);
        } else if (key == "DNA=" || key == "dna=") {
            dna_ = upperCaseDna(value);
            dnaLineSeen_ = true;
        }
    }
    line_.clear();
    lineOpen_ = false;
    afterStrayLineFeed_ = false;
}

GeneFileNotes loadGeneFile(std::string_view fileBytes, GeneRecord& record) {
    GeneLineReader reader(record);
    reader.take(fileBytes);
    return reader.finish(record);
}

GeneFileNotes readGeneFile(const std::filesystem::path& path, GeneRecord& record) {
    const FileDescriptor file = openRegularFileForReading(path);
    GeneLineReader reader(record);
    // Read a piece at a time, so that a line past the text limit or the end-of-data byte stops
    // the reading there, whatever follows it.
    char chunk[65536];
    while (!reader.ended()) {
        const std::size_t got = readSome(file.get(), chunk, sizeof chunk);
        if (got == 0) break;
        reader.take(std::string_view(chunk, got));
    }
    return reader.finish(record);
}

std::string lineFeedWarning(const std::string& fileName) {
    return messagePrefix() + ": warning: " + lineFeedRefusal(fileName);
}

namespace {

// The name as a shell takes it in the command that mends the file.
std::string shellWord(const std::string& name) {
    const bool plain = !name.empty() && name.find_first_not_of(
                                            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                            "0123456789._/+-") == std::string::npos;
    if (plain && name.front() != '-') return name;
    std::string quoted = "'";
    for (const char byte : name) quoted += byte == '\'' ? std::string("'\\''") : std::string(1, byte);
    if (!name.empty() && name.front() == '-') return "./" + shellWord(name);
    return quoted + "'";
}

}  // namespace

std::string lineFeedRefusal(const std::string& fileName) {
    // Lines that already end in CR LF keep one CR: the command mends a file of mixed line ends
    // too.
    if (fileName == "-") {
        return "-: its lines end in LF alone, so the whole gene reads as one line (a gene file's "
               "lines end in CR LF); give it CR LF line ends, for instance through: sed 's/\\r*$/\\r/'";
    }
    return fileName +
           ": its lines end in LF alone, so the whole file reads as one line and the gene is not "
           "what it shows (a gene file's lines end in CR LF); mend it with: sed -i 's/\\r*$/\\r/' " +
           shellWord(fileName);
}

std::string noDnaLineWarning(const std::string& fileName) {
    return messagePrefix() + ": warning: " + fileName + ": no DNA= line: read as an empty gene";
}

void warnOfLineFeedLines(const std::filesystem::path& path, const GeneFileNotes& notes) {
    if (notes.lineFeedInLine) {
        std::fprintf(stderr, "%s\n", lineFeedWarning(path.lexically_normal().string()).c_str());
    }
    // A file read as one line has lost its DNA= line to that already: one warning says it.
    else if (notes.noDnaLine)
        std::fprintf(stderr, "%s\n", noDnaLineWarning(path.string()).c_str());
}

std::string withCarriageReturnLineEnds(std::string_view bytes) {
    std::string mended;
    mended.reserve(bytes.size() + bytes.size() / 16);
    char previous = '\0';
    for (const char byte : bytes) {
        if (byte == '\n' && previous != '\r') mended += '\r';
        mended += byte;
        previous = byte;
    }
    return mended;
}

std::string geneFileBytes(std::int32_t birthGeneration, std::string_view parentName, std::string_view dna,
                          std::optional<std::uint32_t> randomState) {
    std::string bytes = "AGE=" + numberPrintText(birthGeneration) + "\r\n";
    bytes.reserve(bytes.size() + parentName.size() + dna.size() + 12);
    bytes += "MOM=";
    bytes += parentName;
    bytes += "\r\nDNA=";
    bytes += dna;
    bytes += "\r\n";
    if (randomState) {
        bytes += "RND=" + numberPrintText(static_cast<std::int32_t>(*randomState)) + "\r\n";
    }
    return bytes;
}

void writeGeneFile(const std::filesystem::path& path, std::int32_t birthGeneration,
                   std::string_view parentName, std::string_view dna,
                   std::optional<std::uint32_t> randomState) {
    replaceFileDurably(path, geneFileBytes(birthGeneration, parentName, dna, randomState));
}

}  // namespace codon
