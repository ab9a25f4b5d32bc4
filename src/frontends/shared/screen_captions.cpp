// The captions' table and finding which of them the screen shows.
#include "frontends/shared/screen_captions.h"

#include <algorithm>
#include <charconv>

#include "machine/charset.h"

namespace codon {

namespace {

// Captions go on the blank row under a label. Row 1's go to row 2 beside the viewport; those
// of the menu, the prompt and the failure messages (rows 24 and 25) to row 23 above them.
const std::vector<ScreenCaption> table = {
    {1, 0, "遺伝子の庭", 2, 2, "the garden of genes"},
    {1, 0, "DNA の描く生き物を進化させる", 3, 55, "evolve what DNA draws"},
    {1, 0, "遺伝子の庭を閉じました", 2, 2, "the garden is closed"},
    {1, 72, "記録中", 2, 72, "recording"},
    {4, 6, "【基準遺伝子個体】", 5, 6, "reference individual"},
    {4, 58, "【変異遺伝子個体】", 5, 58, "mutant individual"},
    {7, 6, "［遺伝子名］", 8, 6, "gene name"},
    {9, 6, "［親遺伝子］", 10, 6, "parent gene"},
    {11, 6, "［誕生世代］", 12, 6, "birth generation"},
    {13, 6, "［生 命 値］", 14, 6, "life value"},
    {7, 58, "［突然変異］", 8, 58, "mutation"},
    {7, 71, "挿入", 8, 58, "mutation: insertion"},
    {7, 71, "置換", 8, 58, "mutation: substitution"},
    {7, 71, "欠失", 8, 58, "mutation: deletion"},
    {7, 71, "重複", 8, 58, "mutation: duplication"},
    {7, 71, "欠落", 8, 58, "mutation: loss"},
    {9, 58, "［親遺伝子］", 10, 58, "parent gene"},
    {11, 58, "［誕生世代］", 12, 58, "birth generation"},
    {13, 58, "［生 命 値］", 14, 58, "life value"},
    {24, 0, "保存", 23, 34, "Save      Quit"},
    {24, 0, "名前を入力 FN =", 23, 27, "enter a name, FN = file name"},
    {25, 0, "再入力してください", 22, 27, "please enter it again"},
};

// Looked up by the N of a message's "(ERR=N)"; a number missing here gets no caption. The same
// entries go into the JSON, so a change reaches both.
const std::vector<FailureCaption> failures = {
    {6, "the result of a calculation overflowed"},
    {15, "the string is too long"},
    {53, "file not found"},
    {57, "device input/output error"},
    {61, "no space left on the disk"},
    {62, "the end of the file was reached"},
    {75, "the path name is not proper"},
    {76, "path not found"},
};

// The row as Shift-JIS bytes, one per column (a double-byte character's two halves give its
// two bytes), so that a byte's place is its column.
std::string rowBytes(const TextScreen& screen, int row) {
    std::string bytes;
    // Screen columns count from 1 and the string from 0, so column c ends up at byte c - 1. Each
    // cell must add exactly one byte, or the fixed-column comparisons in captionsFor would look in
    // the wrong place.
    for (int column = 1; column <= TextScreen::columnCount; ++column) {
        const TextCell& cell = screen.cell(row, column);
        bytes += static_cast<char>(cell.kind == CellKind::trailHalf ? cell.trailByte : cell.byte);
    }
    return bytes;
}

}  // namespace

const std::vector<ScreenCaption>& screenCaptions() { return table; }
const std::vector<FailureCaption>& failureCaptions() { return failures; }

std::vector<PlacedCaption> captionsFor(const TextScreen& screen) {
    std::vector<PlacedCaption> placed;
    const auto place = [&](int row, int column, std::string english) {
        const auto same = std::find_if(placed.begin(), placed.end(), [&](const PlacedCaption& caption) {
            return caption.row == row && caption.column == column;
        });
        if (same != placed.end()) {
            same->english = std::move(english);
        } else {
            placed.push_back({row, column, std::move(english)});
        }
    };
    std::vector<std::string> rows(TextScreen::rowCount + 1);
    for (int row = 1; row <= TextScreen::rowCount; ++row) rows[row] = rowBytes(screen, row);
    for (const ScreenCaption& caption : table) {
        const std::string japanese = sjis(caption.japaneseUtf8);
        const std::string& bytes = rows[caption.row];
        const bool shown = caption.column == 0
                               ? bytes.find(japanese) != std::string::npos
                               : bytes.compare(caption.column - 1, japanese.size(), japanese) == 0;
        if (shown) place(caption.captionRow, caption.captionColumn, std::string(caption.english));
    }
    // A failure message ends in "(ERR=N)", wherever it stands.
    for (int row = 1; row <= TextScreen::rowCount; ++row) {
        const std::size_t at = rows[row].find("(ERR=");
        if (at == std::string::npos) continue;
        int number = 0;
        const char* digits = rows[row].data() + at + 5;
        std::from_chars(digits, rows[row].data() + rows[row].size(), number);
        const auto known = std::find_if(failures.begin(), failures.end(),
                                        [&](const FailureCaption& failure) {
                                            return failure.errorNumber == number;
                                        });
        if (known == failures.end()) continue;
        // The message's own first column: where its text starts on the row.
        std::size_t start = at;
        while (start > 0 && rows[row][start - 1] != ' ') --start;
        const int captionRow = row == TextScreen::rowCount ? row - 2 : row + 1;
        place(captionRow, static_cast<int>(start) + 1, "failure: " + std::string(known->english));
    }
    return placed;
}

}  // namespace codon
