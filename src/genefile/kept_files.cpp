// The state folder from the environment, and the stamped names of the files kept in it.
#include "genefile/kept_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>

#include "genefile/file_failure.h"

namespace codon {

namespace {

// Works out and makes the program's state folder, and builds, reads back and orders the stamped
// names of files. The folder functions only compute a path; nothing exists on the disk until
// makePrivateFolders is called on it. Writing and reading a name mirror each other: serial 1 is
// left out when a name is built, so a written serial below 2 is refused when one is read.
constexpr std::string_view keptExtension = ".DNA";
constexpr std::size_t stampLength = 15;  // YYYYMMDD-HHMMSS

bool allDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Checks the shape only, not the calendar: 20259999-999999 passes. The size is compared first,
// which keeps text[8] and the substrings in range.
bool isStamp(std::string_view text) {
    return text.size() == stampLength && allDigits(text.substr(0, 8)) && text[8] == '-' &&
           allDigits(text.substr(9));
}

}  // namespace

std::optional<std::filesystem::path> stateFolder(const char* xdgStateHome, const char* home) {
    // A relative XDG_STATE_HOME is to be ignored: it would name a different folder in every
    // working folder.
    if (xdgStateHome != nullptr && xdgStateHome[0] == '/') {
        return std::filesystem::path(xdgStateHome) / "codon-garden";
    }
    if (home != nullptr && home[0] != '\0') {
        return std::filesystem::path(home) / ".local" / "state" / "codon-garden";
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> stateFolderFromEnvironment() {
    return stateFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

// Makes one folder per step from the front of the path, since mkdir does not make parents. A
// folder that is already there is accepted and keeps its mode.
void makePrivateFolders(const std::filesystem::path& folder) {
    std::filesystem::path made;
    for (const auto& part : folder) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
            throw FileFailure(failureCodeFromErrno(errno, false));
        }
    }
}

std::string fileTimeStamp(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

std::string stampedFileName(const StampedName& name) {
    std::string file = name.stem + "-" + name.stamp;
    if (name.serial > 1) file += "-" + std::to_string(name.serial);
    return file + std::string(keptExtension);
}

std::optional<StampedName> readStampedFileName(std::string_view fileName) {
    if (fileName.size() <= keptExtension.size() ||
        fileName.substr(fileName.size() - keptExtension.size()) != keptExtension) {
        return std::nullopt;
    }
    std::string_view rest = fileName.substr(0, fileName.size() - keptExtension.size());
    StampedName name;
    // A serial is a number of its own after the stamp: "-HHMMSS-2" ends in a stamp's tail
    // followed by "-digits".
    if (const auto dash = rest.rfind('-'); dash != std::string_view::npos && dash >= stampLength + 1 &&
                                           allDigits(rest.substr(dash + 1)) &&
                                           isStamp(rest.substr(dash - stampLength, stampLength))) {
        const std::string_view serial = rest.substr(dash + 1);
        // Six digits fit an int, so the conversion below cannot overflow. Refusing a leading zero
        // leaves each serial one spelling.
        if (serial.size() > 6 || serial.front() == '0') return std::nullopt;
        std::from_chars(serial.data(), serial.data() + serial.size(), name.serial);
        if (name.serial < 2) return std::nullopt;
        rest = rest.substr(0, dash);
    }
    // Fifteen characters of stamp, a dash and at least one of stem: an empty stem is refused.
    if (rest.size() < stampLength + 2 || rest[rest.size() - stampLength - 1] != '-' ||
        !isStamp(rest.substr(rest.size() - stampLength))) {
        return std::nullopt;
    }
    name.stamp = std::string(rest.substr(rest.size() - stampLength));
    name.stem = std::string(rest.substr(0, rest.size() - stampLength - 1));
    return name;
}

bool stampedEarlier(const StampedName& a, const StampedName& b) {
    // Stamps are digits of fixed width, so comparing them as text orders them by time. Serials are
    // compared as numbers, which puts 10 after 9.
    if (a.stamp != b.stamp) return a.stamp < b.stamp;
    return a.serial < b.serial;
}

}  // namespace codon
