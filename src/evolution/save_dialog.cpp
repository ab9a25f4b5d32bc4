// The save dialog.
#include "evolution/save_dialog.h"

#include "evolution/screen_frame.h"
#include "genefile/dna_file.h"
#include "genefile/file_names.h"
#include "platform/charset.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"

namespace codon {

namespace {
constexpr std::size_t maxNameBytes = 8;
}

const std::string& savePrompt() {
    static const std::string prompt = sjis("  名前を入力 FN =           ");
    return prompt;
}

std::optional<std::string> savedGeneName(std::string_view answer) {
    if (answer.empty()) return std::nullopt;
    // The cut counts bytes, like every length of the system, so a double-byte character that
    // straddles byte 8 loses its second half.
    std::string name(answer.substr(0, maxNameBytes));
    if (auto dot = name.find('.'); dot != std::string::npos) name.resize(dot);
    return name;
}

bool saveGene(TextScreen& screen, KeySource& keys, GeneRecord& record,
              const std::filesystem::path& folder) {
    screen.locateText(24, 27);
    screen.printText(savePrompt(), false);
    screen.locateText(24, 45);
    const std::string answer = inputLine(screen, keys);
    const auto name = savedGeneName(answer);
    if (!name) return false;

    const std::string fileName = *name + ".DNA";
    writeGeneFile(folder / hostPath(fileName), record.birthGeneration, record.geneName, record.dna);

    const std::string formerParent = std::move(record.parentName);
    record.parentName = std::move(record.geneName);
    record.geneName = *name;
    showNames(screen, record.geneName, record.parentName, record.parentName, formerParent);
    return true;
}

}  // namespace codon
