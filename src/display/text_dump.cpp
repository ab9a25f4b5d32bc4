// Text dumps of the emulated screen, apart from the screenshots so that a build without PNG
// output (the browser's) has them too.
#include <string_view>

#include <stdexcept>

#include "genefile/file_failure.h"
#include "genefile/file_replacement.h"
#include "machine/charset.h"
#include "display/screen_dump.h"
#include "machine/text_screen.h"

namespace codon {

namespace {

bool isControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// The Unicode control picture of a control byte: U+2400 to U+241F, and U+2421 for DEL.
std::string controlPicture(unsigned char byte) {
    const unsigned codePoint = byte == 0x7F ? 0x2421u : 0x2400u + byte;
    return {static_cast<char>(0xE0 | (codePoint >> 12)),
            static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)),
            static_cast<char>(0x80 | (codePoint & 0x3F))};
}

// A row's cells in UTF-8. A control byte can only stand in a cell of its own (no lead or trail
// byte of a pair is one), so it is replaced there and the runs between are converted as shown.
std::string rowInUtf8(const std::string& bytes) {
    std::string line;
    std::size_t runStart = 0;
    for (std::size_t i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && !isControlByte(static_cast<unsigned char>(bytes[i]))) continue;
        line += shiftJisToUtf8(std::string_view(bytes).substr(runStart, i - runStart));
        if (i < bytes.size()) line += controlPicture(static_cast<unsigned char>(bytes[i]));
        runStart = i + 1;
    }
    return line;
}

}  // namespace

std::string textDump(const TextScreen& screen) {
    std::string dump;
    for (int row = 1; row <= TextScreen::rowCount; ++row) {
        std::string line = rowInUtf8(screen.rowBytes(row));
        line.erase(line.find_last_not_of(' ') + 1);
        dump += line;
        dump += '\n';
    }
    return dump;
}

void writeTextDump(const std::filesystem::path& path, const TextScreen& screen) {
    try {
        writeFileWhole(path, textDump(screen));
    } catch (const FileFailure& failure) {
        throw std::runtime_error(path.string() + ": cannot write the text dump: " + failure.what());
    }
}

}  // namespace codon
