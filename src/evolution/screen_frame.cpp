// The screen frame and the status panels.
#include "evolution/screen_frame.h"

#include <cmath>

#include "machine/charset.h"
#include "machine/graphics_plane.h"
#include "machine/number_print.h"
#include "machine/text_screen.h"

namespace codon {

namespace {

std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// Both panels share these rows; the columns differ by side.
constexpr int headingRow = 4;
constexpr int nameRow = 7;
constexpr int parentRow = 9;
constexpr int generationRow = 11;
constexpr int lifeValueRow = 13;
constexpr int leftLabelColumn = 6;
constexpr int rightLabelColumn = 58;

}  // namespace

const std::string& titleBanner() {
    // The recording indicator takes columns 72-79, so the text ends well before them.
    static const std::string banner =
        padded(sjis("  Codon Garden  遺伝子の庭  ─  DNA の描く生き物を進化させる"), 80);
    return banner;
}

const std::string& quitBanner() {
    static const std::string banner = padded(sjis("  Codon Garden  遺伝子の庭を閉じました  "), 52);
    return banner;
}

namespace label {
const std::string& referenceHeading() {
    static const std::string text = sjis("【基準遺伝子個体】");
    return text;
}
const std::string& mutantHeading() {
    static const std::string text = sjis("【変異遺伝子個体】");
    return text;
}
const std::string& geneName() {
    static const std::string text = sjis("［遺伝子名］ ");
    return text;
}
const std::string& parentName() {
    static const std::string text = sjis("［親遺伝子］ ");
    return text;
}
const std::string& mutation() {
    static const std::string text = sjis("［突然変異］ ");
    return text;
}
const std::string& birthGeneration() {
    static const std::string text = sjis("［誕生世代］");
    return text;
}
const std::string& lifeValue() {
    static const std::string text = sjis("［生 命 値］");
    return text;
}
}  // namespace label

void drawScreenFrame(TextScreen& screen, GraphicsPlane& plane, std::string_view parentName,
                     std::string_view geneName) {
    plane.setWorldWindow(-320, -269, 319, 130);

    // Each underline lives on one page only, so the one on show always marks the panel whose
    // individual is displayed.
    plane.selectPages(0, 0);
    plane.drawBox(-274, 65, -145, 66, 4);
    plane.drawBox(-101, -101, 101, 101, 7);
    plane.selectPages(1, 1);
    plane.drawBox(-101, -101, 101, 101, 7);
    plane.drawBox(271, 66, 142, 65, 4);
    plane.selectPages(0, 0);

    screen.locateText(1, 1);
    screen.setTextColour(attribute::reverseWhite);
    screen.printText(titleBanner(), true);
    screen.setTextColour(attribute::normalWhite);

    auto put = [&](int row, int column, std::string_view text, bool lineEnd) {
        screen.locateText(row, column);
        screen.printText(text, lineEnd);
    };
    put(headingRow, leftLabelColumn, label::referenceHeading(), true);
    put(nameRow, leftLabelColumn, label::geneName(), false);
    screen.printText(geneName, true);
    put(parentRow, leftLabelColumn, label::parentName(), false);
    screen.printText(parentName, true);
    put(generationRow, leftLabelColumn, label::birthGeneration(), true);
    put(lifeValueRow, leftLabelColumn, label::lifeValue(), true);

    put(headingRow, rightLabelColumn, label::mutantHeading(), true);
    put(nameRow, rightLabelColumn, label::mutation(), false);
    // The mutants' parent is the reference, so the right panel names the reference's gene.
    put(parentRow, rightLabelColumn, label::parentName(), false);
    screen.printText(geneName, true);
    put(generationRow, rightLabelColumn, label::birthGeneration(), true);
    put(lifeValueRow, rightLabelColumn, label::lifeValue(), true);
}

std::string lifeValueText(float lifeValue) {
    // Every life value is a whole number, and a whole single below ten million prints as the
    // integer does; the general form goes through the value's exact decimal expansion, which
    // cost a quarter of a trial when it ran for every mutant.
    if (lifeValue >= 0.0f && lifeValue < 1.0e7f && !std::signbit(lifeValue) &&
        lifeValue == std::floor(lifeValue)) {
        return numberPrintText(static_cast<std::int32_t>(lifeValue));
    }
    return numberPrintText(lifeValue);
}

void showStatus(TextScreen& screen, int side, std::int32_t generation, float lifeValue,
                std::size_t trailingBlanks) {
    static const std::string blanks(blanksAfterLifeValue, ' ');
    const int column = static_cast<std::int16_t>(side * 52 + 18);
    screen.locateText(generationRow, column);
    screen.printText(numberPrintText(generation), true);
    screen.locateText(lifeValueRow, column);
    screen.printText(lifeValueText(lifeValue), false);
    // On the right the blanks wrap onto row 14, where nothing else is shown.
    if (trailingBlanks == blanksAfterLifeValue) {
        screen.printText(blanks, false);
    } else {
        screen.printText(std::string(trailingBlanks, ' '), false);
    }
}

void blankGenerationIfNarrower(TextScreen& screen, int side, std::int32_t generation) {
    const int column = static_cast<std::int16_t>(side * 52 + 18);
    // The printed form is a blank or "-", digits, then a blank. Even the longest, eleven cells
    // before its blank, ends on column 80 on the right, so only its blank ever wraps.
    std::size_t shown = 0;
    for (int at = column; at <= TextScreen::columnCount; ++at, ++shown) {
        const TextCell& cell = screen.cell(generationRow, at);
        if (cell.kind != CellKind::single) break;
        const bool digit = cell.byte >= '0' && cell.byte <= '9';
        const bool lead = shown == 0 && (cell.byte == ' ' || cell.byte == '-');
        if (!digit && !lead) break;
    }
    const std::size_t width = numberPrintText(generation).size();
    // shown counts the sign's place and the digits; the trailing blank needs no blanking.
    if (shown < 2 || shown + 1 <= width) return;
    // The cursor is left where it was, for whatever prints next without placing it.
    const TextCursorState cursor = screen.cursorState();
    screen.locateText(generationRow, column);
    screen.printText(std::string(shown, ' '), false);
    screen.restoreCursorState(cursor);
}

void showNames(TextScreen& screen, std::string_view geneName, std::string_view parentName,
               std::string_view formerGeneName, std::string_view formerParentName) {
    auto line = [&](int row, int column, const std::string& label, std::string_view name,
                    std::string_view former) {
        screen.locateText(row, column);
        screen.printText(label, false);
        std::string text(name);
        // A line end does not blank the rest of the row, so the tail of a longer former name
        // is written over with blanks.
        if (former.size() > text.size()) text.append(former.size() - text.size(), ' ');
        screen.printText(text, true);
    };
    line(nameRow, leftLabelColumn, label::geneName(), geneName, formerGeneName);
    line(parentRow, leftLabelColumn, label::parentName(), parentName, formerParentName);
    line(parentRow, rightLabelColumn, label::parentName(), geneName, formerGeneName);
}

}  // namespace codon
