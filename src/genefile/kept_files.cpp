// The state folder from the environment, and the stamped, numbered names of the files kept in it.
#include "genefile/kept_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>

#include "genefile/file_failure.h"
#include "genefile/regular_file.h"

namespace codon {

namespace {

// Keeps a folder of saved files in order by what their names say. A name is read back into stem,
// stamp and number by trying the numbered form first and then the older one, and the writing
// function spells the same parts out again. Listing and numbering both rest on that reading: the
// list sorts what it recognises, and the next number is drawn from a locked counter file checked
// against the names already there. The folder must exist before a number is taken, since only the
// counter file is created then.
constexpr std::string_view keptExtension = ".DNA";
constexpr std::size_t olderStampLength = 15;  // YYYYMMDD-HHMMSS
constexpr std::size_t stampLength = 16;  // YYYYMMDDTHHMMSSZ
constexpr std::string_view sequenceFileName = ".sequence";

bool allDigits(std::string_view text) {
    // Without this an empty run of digits would pass, as in a name that ends in its dash.
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

bool isOlderStamp(std::string_view text) {
    // The size is tested first, so the fixed positions after it are within the text.
    return text.size() == olderStampLength && allDigits(text.substr(0, 8)) && text[8] == '-' &&
           allDigits(text.substr(9));
}

bool isStamp(std::string_view text) {
    return text.size() == stampLength && allDigits(text.substr(0, 8)) && text[8] == 'T' &&
           allDigits(text.substr(9, 6)) && text[15] == 'Z';
}

// A number without a leading zero that fits; nothing otherwise.
template <typename Number>
std::optional<Number> readNumber(std::string_view digits, std::size_t longest) {
    // Refusing a leading zero gives each number one spelling, and refuses 0 itself, which stands
    // for an older name. Nineteen digits fit 64 bits unsigned, as 9999999999999999999 is below
    // 2^64, and six fit an int.
    if (!allDigits(digits) || digits.size() > longest || digits.front() == '0') return std::nullopt;
    Number number{};
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return number;
}

// STEM-YYYYMMDDTHHMMSSZ-SEQ
std::optional<StampedName> readNumberedName(std::string_view rest) {
    const auto dash = rest.rfind('-');
    // The dash needs a stem of at least one byte, another dash and the stamp before it. In
    // "A-20240102T030405Z-7" it stands at 18, the least allowed: the stamp starts at 2 and the
    // stem is "A".
    if (dash == std::string_view::npos || dash < stampLength + 2) return std::nullopt;
    const std::optional<std::uint64_t> sequence = readNumber<std::uint64_t>(rest.substr(dash + 1), 19);
    if (!sequence) return std::nullopt;
    const std::string_view stamp = rest.substr(dash - stampLength, stampLength);
    if (!isStamp(stamp) || rest[dash - stampLength - 1] != '-') return std::nullopt;
    StampedName name;
    name.stem = std::string(rest.substr(0, dash - stampLength - 1));
    name.stamp = std::string(stamp);
    name.sequence = *sequence;
    return name;
}

// STEM-YYYYMMDD-HHMMSS or STEM-YYYYMMDD-HHMMSS-SERIAL
std::optional<StampedName> readOlderName(std::string_view rest) {
    StampedName name;
    // A serial is a number of its own after the stamp: "-HHMMSS-2" ends in a stamp's tail
    // followed by "-digits".
    if (const auto dash = rest.rfind('-');
        dash != std::string_view::npos && dash >= olderStampLength + 1 &&
        allDigits(rest.substr(dash + 1)) &&
        isOlderStamp(rest.substr(dash - olderStampLength, olderStampLength))) {
        const std::optional<int> serial = readNumber<int>(rest.substr(dash + 1), 6);
        // Serial 1 is never written out, so a name ending in "-1" is not one of these; it is
        // refused whole rather than read with the serial as part of something else.
        if (!serial || *serial < 2) return std::nullopt;
        name.serial = *serial;
        rest = rest.substr(0, dash);
    }
    // By now a serial has been cut off, so the stamp must end the text. One byte of stem and a
    // dash make 17 the shortest length.
    if (rest.size() < olderStampLength + 2 || rest[rest.size() - olderStampLength - 1] != '-' ||
        !isOlderStamp(rest.substr(rest.size() - olderStampLength))) {
        return std::nullopt;
    }
    name.stamp = std::string(rest.substr(rest.size() - olderStampLength));
    name.stem = std::string(rest.substr(0, rest.size() - olderStampLength - 1));
    return name;
}

// Entries of every stem and every file type count, since one series of numbers serves the whole
// folder. Older names add 0, and a folder that cannot be opened gives 0.
std::uint64_t highestSequenceIn(const std::filesystem::path& folder) {
    std::uint64_t highest = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (const auto name = readStampedFileName(entry->path().filename().string())) {
            highest = std::max(highest, name->sequence);
        }
    }
    return highest;
}

}  // namespace

std::optional<std::filesystem::path> stateFolder(const char* xdgStateHome, const char* home) {
    // A relative XDG_STATE_HOME is to be ignored: it would name a different folder in every
    // working folder.
    if (xdgStateHome != nullptr && xdgStateHome[0] == '/') {
        return std::filesystem::path(xdgStateHome) / "codon-garden";
    }
    // An empty XDG_STATE_HOME comes here too, just as an unset one does.
    if (home != nullptr && home[0] != '\0') {
        return std::filesystem::path(home) / ".local" / "state" / "codon-garden";
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> stateFolderFromEnvironment() {
    return stateFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

void makePrivateFolders(const std::filesystem::path& folder) {
    std::filesystem::path made;
    for (const auto& part : folder) {
        made /= part;
        // Each prefix is made in turn: "/", "/a", "/a/b". One that exists already, or that another
        // process makes meanwhile, is passed over and keeps its mode.
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
            throw FileFailure(failureCodeFromErrno(errno, false));
        }
    }
}

// Time 0 gives "19700101T000000Z", the 16 characters that isStamp expects.
std::string fileTimeStamp(std::time_t when) {
    std::tm utc{};
    ::gmtime_r(&when, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

std::string stampedFileName(const StampedName& name) {
    std::string file = name.stem + "-" + name.stamp;
    // The sequence wins over the serial, and serial 1 adds nothing, so a name that was read is
    // spelt as it was.
    if (name.sequence > 0) {
        file += "-" + std::to_string(name.sequence);
    } else if (name.serial > 1) {
        file += "-" + std::to_string(name.serial);
    }
    return file + std::string(keptExtension);
}

std::optional<StampedName> readStampedFileName(std::string_view fileName) {
    if (fileName.size() <= keptExtension.size() ||
        fileName.substr(fileName.size() - keptExtension.size()) != keptExtension) {
        return std::nullopt;
    }
    const std::string_view rest = fileName.substr(0, fileName.size() - keptExtension.size());
    if (std::optional<StampedName> numbered = readNumberedName(rest)) return numbered;
    return readOlderName(rest);
}

std::string shortenedStem(std::string stem) {
    if (stem.size() <= longestKeptStem) return stem;
    // The byte at the cut is the first one dropped. If a three-byte character fills 191 to 193,
    // byte 192 is a continuation, so the cut moves to 191 and the whole character goes.
    std::size_t cut = longestKeptStem;
    // Back to the first byte of a character: UTF-8 continuation bytes are 10xxxxxx.
    while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
    stem.resize(cut);
    return stem;
}

bool keptEarlier(const KeptFile& a, const KeptFile& b) {
    const bool aNumbered = a.name.sequence > 0;
    const bool bNumbered = b.name.sequence > 0;
    // When just one is numbered, a is the earlier exactly if b is the numbered one.
    if (aNumbered != bNumbered) return bNumbered;
    if (aNumbered) {
        if (a.name.sequence != b.name.sequence) return a.name.sequence < b.name.sequence;
        // The path settles ties, so the sorted order does not depend on how the folder was read.
        return a.path < b.path;
    }
    if (a.changedNanoseconds != b.changedNanoseconds) return a.changedNanoseconds < b.changedNanoseconds;
    if (a.name.stamp != b.name.stamp) return a.name.stamp < b.name.stamp;
    if (a.name.serial != b.name.serial) return a.name.serial < b.name.serial;
    return a.path < b.path;
}

std::vector<KeptFile> listKeptFiles(const std::filesystem::path& folder,
                                    std::optional<std::string_view> stem) {
    std::vector<KeptFile> kept;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::optional<StampedName> name = readStampedFileName(entry->path().filename().string());
        // Stems are compared whole, so a name that was shortened is found only by its shortened
        // stem.
        if (!name || (stem && name->stem != *stem)) continue;
        struct stat status {};
        // lstat does not follow links, so a symbolic link with a fitting name is left out, as is a
        // file that vanished since the folder was read.
        if (::lstat(entry->path().c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
        // The seconds are widened before multiplying, so the product is formed in 64 bits.
        kept.push_back(KeptFile{entry->path(), std::move(*name),
                                static_cast<std::int64_t>(status.st_ctim.tv_sec) * 1000000000 +
                                    status.st_ctim.tv_nsec});
    }
    std::sort(kept.begin(), kept.end(), keptEarlier);
    return kept;
}

std::uint64_t takeKeptSequence(const std::filesystem::path& folder) {
    const std::filesystem::path counter = folder / sequenceFileName;
    // O_NOFOLLOW makes a symbolic link in the counter's place an error instead of writing through
    // it.
    FileDescriptor file(::open(counter.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (file.get() < 0) throw FileFailure(failureCodeFromErrno(errno, false));
    // The lock must span reading the count, scanning the names and writing the result; otherwise
    // two programs could both work out the same number.
    while (::flock(file.get(), LOCK_EX) != 0) {
        if (errno != EINTR) throw FileFailure(failureCodeFromErrno(errno, false));
    }
    char text[32] = {};
    ssize_t read = 0;
    do {
        read = ::pread(file.get(), text, sizeof text - 1, 0);
    } while (read < 0 && errno == EINTR);
    // A new counter file is empty and counts as 0, so an empty folder starts at 1. With a count of
    // 5 and a name numbered 8, the next is 9.
    std::uint64_t counted = 0;
    if (read > 0) {
        std::string_view digits(text, static_cast<std::size_t>(read));
        while (!digits.empty() && (digits.back() == '\n' || digits.back() == '\r')) digits.remove_suffix(1);
        // A count that cannot be read is made good by the names, which every number reaches.
        counted = readNumber<std::uint64_t>(digits, 19).value_or(0);
    }
    // The names count too: a count lost with a crash, or a folder kept before it had one.
    const std::uint64_t next = std::max(counted, highestSequenceIn(folder)) + 1;
    const std::string written = std::to_string(next) + "\n";
    // The truncation drops what remains of a longer old text: "42\n" over "12 files\n" would
    // otherwise leave "files\n" behind it.
    if (::pwrite(file.get(), written.data(), written.size(), 0) != static_cast<ssize_t>(written.size()) ||
        ::ftruncate(file.get(), static_cast<off_t>(written.size())) != 0) {
        throw FileFailure(failureCodeFromErrno(errno, false));
    }
    // The number is spent once written, even if the caller then makes no file, so gaps are normal.
    return next;
}

}  // namespace codon
