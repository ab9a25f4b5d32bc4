// The command-text rule, the gene name it gives, and the mapping of such names to host paths.
#include "genefile/file_names.h"

#include <iconv.h>

#include <algorithm>
#include <system_error>

#include "genefile/shift_jis_bytes.h"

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

// One iconv descriptor for the length of a conversion, closed however the conversion ends.
class Converter {
public:
    Converter() : descriptor_(iconv_open("UTF-8", "CP932")) {}
    ~Converter() {
        if (valid()) iconv_close(descriptor_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool valid() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }

    // Appends the UTF-8 form of one character; false when it has none.
    bool appendCharacter(std::string_view character, std::string& out) {
        char input[2];
        std::copy(character.begin(), character.end(), input);
        char output[8];
        char* in = input;
        char* outPointer = output;
        std::size_t inLeft = character.size();
        std::size_t outLeft = sizeof output;
        if (iconv(descriptor_, &in, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1) ||
            inLeft != 0) {
            iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
            return false;
        }
        out.append(output, outPointer);
        return true;
    }

private:
    iconv_t descriptor_;
};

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
        } else if (text.size() >= 2 && text[0] == fullWidthSpaceLead &&
                   text[1] == fullWidthSpaceTrail) {
            text.remove_prefix(2);
        } else {
            break;
        }
    }
    FileNames names;
    if (text.empty()) {
        names.fileName = "NUKL.DNA";
    } else if (text.find('.') == std::string_view::npos) {
        names.fileName = std::string(text) + ".DNA";
    } else {
        names.fileName = std::string(text);
    }
    // A "." is never the second byte of a double-byte character, so a byte search is safe.
    names.geneName = names.fileName.substr(0, names.fileName.find('.'));
    return names;
}

std::filesystem::path hostPath(std::string_view shiftJisName) {
    bool ascii = std::all_of(shiftJisName.begin(), shiftJisName.end(),
                             [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
    if (ascii) return std::filesystem::path(std::string(shiftJisName));
    Converter converter;
    if (!converter.valid()) return std::filesystem::path(std::string(shiftJisName));
    std::string utf8;
    for (std::size_t i = 0; i < shiftJisName.size();) {
        std::size_t length = shiftJisCharacterLength(shiftJisName, i);
        std::string_view character = shiftJisName.substr(i, length);
        if (static_cast<unsigned char>(character[0]) < 0x80 ||
            !converter.appendCharacter(character, utf8)) {
            utf8.append(character);
        }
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
