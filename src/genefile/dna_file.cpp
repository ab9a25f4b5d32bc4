// The DNA file reader, which fills the gene record from a file's lines, and the writer used by
// Save, which replaces a file only once its new contents are complete.
#include "genefile/dna_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

#include "genefile/file_failure.h"
#include "genefile/shift_jis_bytes.h"
#include "platform/number_print.h"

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

// What the lines of a file have set so far; the record takes it only when the whole file has
// been read, so a failed read leaves the record as it was.
struct LoadedFields {
    std::string parentName = "GOD";
    std::int32_t birthGeneration = 0;
    std::string dna;
};

void takeLine(std::string_view line, LoadedFields& fields) {
    if (line.size() < keyLength) return;
    std::string_view key = line.substr(0, keyLength);
    std::string_view value = line.substr(keyLength);
    if (key == "MOM=" || key == "mom=") {
        fields.parentName.assign(value);
    } else if (key == "AGE=" || key == "age=") {
        fields.birthGeneration = readAgeValue(value);
    } else if (key == "DNA=" || key == "dna=") {
        fields.dna = upperCaseDna(value);
    }
}

FailureCode openFailureCode(const std::filesystem::path& path, int errorNumber) {
    if (errorNumber == ENOENT) {
        std::filesystem::path folder = path.parent_path();
        std::error_code error;
        if (!std::filesystem::is_directory(folder.empty() ? "." : folder, error)) {
            return FailureCode::pathNotFound;
        }
        return FailureCode::fileNotFound;
    }
    return failureCodeFromErrno(errorNumber, true);
}

std::string readWholeFile(const std::filesystem::path& path) {
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) throw FileFailure(openFailureCode(path, errno));
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(descriptor);
        throw FileFailure(FailureCode::badPath);
    }
    std::string bytes;
    if (status.st_size > 0) bytes.reserve(static_cast<std::size_t>(status.st_size));
    char chunk[65536];
    for (;;) {
        ssize_t got = ::read(descriptor, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            int errorNumber = errno;
            ::close(descriptor);
            throw FileFailure(failureCodeFromErrno(errorNumber, true));
        }
        if (got == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(descriptor);
    return bytes;
}

bool writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A fresh file beside the target, named after it so that a left-over is recognisable.
int createTemporaryBeside(const std::string& target, std::string& temporaryName) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 1000; ++attempt) {
        temporaryName = target + ".tmp" + std::to_string(::getpid()) + "-" +
                        std::to_string(counter.fetch_add(1));
        int descriptor =
            ::open(temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) return descriptor;
        if (errno != EEXIST) throw FileFailure(failureCodeFromErrno(errno, false));
    }
    throw FileFailure(FailureCode::deviceError);
}

[[noreturn]] void abandonTemporary(int descriptor, const std::string& temporaryName,
                                   int errorNumber) {
    if (descriptor >= 0) ::close(descriptor);
    ::unlink(temporaryName.c_str());
    throw FileFailure(failureCodeFromErrno(errorNumber, false));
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

void loadGeneFile(std::string_view fileBytes, GeneRecord& record) {
    std::string_view data = fileBytes.substr(0, fileBytes.find(endOfData));
    if (data.empty()) throw FileFailure(FailureCode::endOfFile);

    LoadedFields fields;
    fields.dna = record.dna;
    std::string line;
    std::size_t position = 0;
    while (position < data.size()) {
        // A CR ends the line and takes a LF right after it along. A LF anywhere else is an
        // ordinary byte, and so is a CR right after such a LF. Bytes 0x00 are dropped as if they
        // were not there.
        line.clear();
        bool afterStrayLineFeed = false;
        while (position < data.size()) {
            char byte = data[position++];
            if (byte == '\0') continue;
            if (byte == '\r' && !afterStrayLineFeed) {
                std::size_t next = data.find_first_not_of('\0', position);
                if (next != std::string_view::npos && data[next] == '\n') position = next + 1;
                break;
            }
            if (line.size() == maxLineLength) throw FileFailure(FailureCode::textTooLong);
            line += byte;
            afterStrayLineFeed = byte == '\n';
        }
        takeLine(line, fields);
    }

    record.parentName = std::move(fields.parentName);
    record.birthGeneration = fields.birthGeneration;
    record.dna = std::move(fields.dna);
}

void readGeneFile(const std::filesystem::path& path, GeneRecord& record) {
    loadGeneFile(readWholeFile(path), record);
}

std::string geneFileBytes(std::int32_t birthGeneration, std::string_view parentName,
                          std::string_view dna) {
    std::string bytes = "AGE=" + numberPrintText(birthGeneration) + "\r\n";
    bytes.reserve(bytes.size() + parentName.size() + dna.size() + 12);
    bytes += "MOM=";
    bytes += parentName;
    bytes += "\r\nDNA=";
    bytes += dna;
    bytes += "\r\n";
    return bytes;
}

void writeGeneFile(const std::filesystem::path& path, std::int32_t birthGeneration,
                   std::string_view parentName, std::string_view dna) {
    if (path.filename().empty()) throw FileFailure(FailureCode::badPath);
    const std::string target = path.string();

    // An existing file that could not be opened for writing is not replaced behind its back.
    struct stat existing {};
    bool replacing = ::stat(target.c_str(), &existing) == 0;
    if (replacing) {
        if (S_ISDIR(existing.st_mode)) throw FileFailure(FailureCode::badPath);
        if (::access(target.c_str(), W_OK) != 0) {
            throw FileFailure(failureCodeFromErrno(errno, false));
        }
    }

    std::string temporaryName;
    int descriptor = createTemporaryBeside(target, temporaryName);
    if (replacing) ::fchmod(descriptor, existing.st_mode & 07777);

    if (!writeAll(descriptor, geneFileBytes(birthGeneration, parentName, dna))) {
        abandonTemporary(descriptor, temporaryName, errno);
    }
    // File systems that cannot sync (EINVAL) still hold the bytes once they are closed.
    if (::fsync(descriptor) != 0 && errno != EINVAL) {
        abandonTemporary(descriptor, temporaryName, errno);
    }
    int closed = ::close(descriptor);
    if (closed != 0) abandonTemporary(-1, temporaryName, errno);
    if (::rename(temporaryName.c_str(), target.c_str()) != 0) {
        abandonTemporary(-1, temporaryName, errno);
    }
}

}  // namespace codon
