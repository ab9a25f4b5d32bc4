// The save dialog.
#include "evolution/save_dialog.h"

#include <cstdint>

#include "evolution/screen_frame.h"
#include "genefile/dna_file.h"
#include "genefile/file_names.h"
#include "genefile/replaced_files.h"
#include "machine/charset.h"
#include "machine/keyboard.h"
#include "machine/text_screen.h"

namespace codon {

namespace {

constexpr std::size_t maxNameBytes = 8;
constexpr int promptRow = 24;
constexpr int promptColumn = 27;
constexpr int answerColumn = 45;
// Below the prompt, inside the menu area that handleKey erases once the dialog is over.
constexpr int retypeRow = 25;

void showPrompt(TextScreen& screen) {
    screen.locateText(promptRow, promptColumn);
    screen.printText(savePrompt(), false);
    screen.locateText(promptRow, answerColumn);
}

// The first bytes of text, at most limit of them, without splitting a double-byte character.
std::string_view wholeCharactersWithin(std::string_view text, std::size_t limit) {
    std::size_t kept = 0;
    while (kept < text.size()) {
        const bool pair = isShiftJisLeadByte(static_cast<std::uint8_t>(text[kept])) &&
                          kept + 1 < text.size();
        const std::size_t next = kept + (pair ? 2 : 1);
        if (next > limit) break;
        kept = next;
    }
    return text.substr(0, kept);
}

}  // namespace

const std::string& savePrompt() {
    static const std::string prompt = sjis("  名前を入力 FN =           ");
    return prompt;
}

std::optional<std::string> savedGeneName(std::string_view answer) {
    if (answer.empty()) return std::nullopt;
    // The cut counts bytes, like every length of the system, but a double-byte character that
    // straddles byte 8 goes whole: a lone lead byte would end the file name, show as a box in
    // the panels and make a file that the command line cannot name.
    std::string name(wholeCharactersWithin(answer, maxNameBytes));
    if (auto dot = name.find('.'); dot != std::string::npos) name.resize(dot);
    return name;
}

bool saveGene(TextScreen& screen, KeySource& keys, GeneRecord& record, const std::filesystem::path& folder,
              const std::optional<std::filesystem::path>& replacedFolder, SavedGeneFile* saved) {
    showPrompt(screen);
    // A rejected answer (a comma outside quotes) is asked for again on these two rows: a line
    // end on row 24 would scroll the whole screen, title bar and panels with it.
    const std::string answer = inputLine(screen, keys, [&screen](const std::string& retypeMessage) {
        screen.locateText(retypeRow, promptColumn);
        screen.printText(retypeMessage, false);
        showPrompt(screen);
    });
    const auto name = savedGeneName(answer);
    if (!name) return false;

    const std::string fileName = *name + ".DNA";
    const std::filesystem::path path = folder / hostPath(fileName);
    // Named before the write, so that a failure can say which file it was.
    if (saved != nullptr) *saved = SavedGeneFile{path, std::nullopt};
    std::optional<std::filesystem::path> kept = writeGeneFileKeepingReplaced(path, record.birthGeneration,
                                                                             record.geneName, record.dna,
                                                                             replacedFolder);
    if (saved != nullptr) saved->keptOld = std::move(kept);

    const std::string formerParent = std::move(record.parentName);
    record.parentName = std::move(record.geneName);
    record.geneName = *name;
    showNames(screen, record.geneName, record.parentName, record.parentName, formerParent);
    return true;
}

}  // namespace codon
