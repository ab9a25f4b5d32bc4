// Text dumps of the emulated screen, apart from the screenshots so that a build without PNG
// output (the browser's) has them too.
#include <fstream>
#include <stdexcept>

#include "platform/charset.h"
#include "platform/headless/screen_dump.h"
#include "platform/text_screen.h"

namespace codon {

std::string textDump(const TextScreen& screen) {
    std::string dump;
    for (int row = 1; row <= TextScreen::rowCount; ++row) {
        std::string line = shiftJisToUtf8(screen.rowBytes(row));
        line.erase(line.find_last_not_of(' ') + 1);
        dump += line;
        dump += '\n';
    }
    return dump;
}

void writeTextDump(const std::filesystem::path& path, const TextScreen& screen) {
    std::ofstream out(path, std::ios::binary);
    out << textDump(screen);
    out.close();
    if (!out) throw std::runtime_error("cannot write the text dump " + path.string());
}

}  // namespace codon
