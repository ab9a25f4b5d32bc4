// The command-text rule, the gene name it gives, and the mapping of such names to host paths.
#include "genefile/file_names.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "genefile/shift_jis_bytes.h"
#include "machine/charset.h"

namespace codon {

namespace {

constexpr char fullWidthSpaceLead = '\x81';
constexpr char fullWidthSpaceTrail = '\x40';

char upperAscii(char byte) { return (byte >= 'a' && byte <= 'z') ? char(byte - 'a' + 'A') : byte; }

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upperAscii(a[i]) != upperAscii(b[i])) return false;
    }
    return true;
}

// The UTF-8 form of one character; nothing when it has none (the conversion then gives the
// replacement character, which no code page 932 character maps to).
std::optional<std::string> characterUtf8(std::string_view character) {
    std::string utf8 = shiftJisToUtf8(character);
    if (utf8.find("\xEF\xBF\xBD") != std::string::npos) return std::nullopt;
    return utf8;
}

}  // namespace

std::string makeCommandText(const std::vector<std::string>& arguments) {
    std::string joined;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) joined += ' ';
        joined += arguments[i];
    }
    std::size_t start = joined.find_first_not_of(' ');
    std::string text = start == std::string::npos ? std::string() : joined.substr(start);
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = shiftJisCharacterLength(text, i);
        if (length == 1) text[i] = upperAscii(text[i]);
        i += length;
    }
    return text;
}

FileNames deriveFileNames(std::string_view commandText) {
    std::string_view text = commandText;
    for (;;) {
        if (!text.empty() && text.front() == ' ') {
            text.remove_prefix(1);
        } else if (text.size() >= 2 && text[0] == fullWidthSpaceLead && text[1] == fullWidthSpaceTrail) {
            text.remove_prefix(2);
        } else {
            break;
        }
    }
    FileNames names;
    if (text.empty()) {
        names.fileName = "NUKL.DNA";
        names.geneName = "NUKL";
        return names;
    }
    // The "." rules are about the file's own name: a folder such as "../pool" or "my.genes"
    // neither ends the gene's name nor stands for an extension. A "/" or "." is never the
    // second byte of a double-byte character, so byte searches are safe.
    const std::size_t ownStart = ownNameStart(text);
    const std::string_view own = text.substr(ownStart);
    const std::size_t dot = own.find('.');
    names.fileName = std::string(text);
    if (dot == std::string_view::npos) names.fileName += ".DNA";
    names.geneName = names.fileName.substr(0, dot == std::string_view::npos ? names.fileName.size() - 4
                                                                            : ownStart + dot);
    return names;
}

std::size_t ownNameStart(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

std::string_view ownName(std::string_view name) { return name.substr(ownNameStart(name)); }

std::filesystem::path hostPath(std::string_view shiftJisName) {
    bool ascii = std::all_of(shiftJisName.begin(), shiftJisName.end(),
                             [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
    if (ascii) return std::filesystem::path(std::string(shiftJisName));
    std::string utf8;
    for (std::size_t i = 0; i < shiftJisName.size();) {
        std::size_t length = shiftJisCharacterLength(shiftJisName, i);
        std::string_view character = shiftJisName.substr(i, length);
        std::optional<std::string> converted;
        if (static_cast<unsigned char>(character[0]) >= 0x80) converted = characterUtf8(character);
        utf8.append(converted ? *converted : std::string(character));
        i += length;
    }
    return std::filesystem::path(utf8);
}

std::filesystem::path findIgnoringCase(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(path, error)) || path.empty()) {
        return path;
    }
    std::filesystem::path folder = path.parent_path();
    // The rule upper-cases a folder part too, so each folder is found the same way.
    if (!folder.empty() && !std::filesystem::exists(folder, error)) folder = findIgnoringCase(folder);
    std::string wanted = path.filename().string();
    if (wanted.empty()) return path;
    // "." and ".." name folders by their place, not by a name to match: only the folder they
    // stand in is looked up.
    if (wanted == "." || wanted == "..") return folder / wanted;
    std::vector<std::string> matches;
    std::filesystem::directory_iterator entries(folder.empty() ? "." : folder, error);
    if (error) return path;
    // Incremented by hand: a folder that fails while it is listed ends the search, not the
    // program.
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        std::string name = entries->path().filename().string();
        if (equalIgnoringAsciiCase(name, wanted)) matches.push_back(std::move(name));
    }
    if (error) return path;
    if (matches.empty()) return path;
    std::sort(matches.begin(), matches.end());
    return folder / matches.front();
}

}  // namespace codon
