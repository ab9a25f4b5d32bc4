// Laying out and drawing the contact sheet of a record log.
#include "pictures/contact_sheet.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "pictures/creature_picture.h"
#include "pictures/image_drawing.h"
#include "platform/charset.h"
#include "platform/number_print.h"

namespace codon {

namespace {

constexpr int margin = 12;
constexpr int gap = 12;
constexpr int lineGap = 2;
constexpr int titleHeight = 2 * fontHeight + lineGap + margin;
constexpr int labelHeight = 2 * fontHeight + lineGap;
// Wide enough for a title of some forty characters even on a one-picture sheet.
constexpr int minimumWidth = 360;
constexpr Rgb sheetBackground{48, 48, 48};
constexpr Rgb labelColour{255, 255, 255};
constexpr Rgb titleColour{255, 255, 0};

int cellWidth(SheetShape shape) { return creatureSide * shape.scale; }
int cellHeight(SheetShape shape) { return creatureSide * shape.scale + lineGap + labelHeight; }

int columnsFor(std::size_t pictureCount, SheetShape shape) {
    if (pictureCount == 0) return 1;
    if (shape.columns > 0) return static_cast<int>(std::min<std::size_t>(shape.columns, pictureCount));
    // About square: columns / rows near cellHeight / cellWidth.
    const double ratio = static_cast<double>(cellHeight(shape) + gap) / (cellWidth(shape) + gap);
    const int columns = static_cast<int>(std::ceil(std::sqrt(pictureCount * ratio)));
    return std::clamp(columns, 1, static_cast<int>(pictureCount));
}

std::string ordinalStep(std::size_t step) {
    const std::size_t lastTwo = step % 100;
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        if (step % 10 == 1) suffix = "st";
        if (step % 10 == 2) suffix = "nd";
        if (step % 10 == 3) suffix = "rd";
    }
    return std::to_string(step) + suffix;
}

}  // namespace

std::vector<std::size_t> chooseSheetEntries(std::size_t count, std::size_t step) {
    std::vector<std::size_t> chosen;
    if (count == 0) return chosen;
    step = std::max<std::size_t>(step, 1);
    for (std::size_t i = 0; i < count; i += step) chosen.push_back(i);
    if (chosen.back() != count - 1) chosen.push_back(count - 1);
    return chosen;
}

SheetSize sheetSize(std::size_t pictureCount, SheetShape shape) {
    SheetSize size;
    size.columns = columnsFor(pictureCount, shape);
    const std::size_t rows = pictureCount == 0 ? 0 : (pictureCount + size.columns - 1) / size.columns;
    size.width = std::max(minimumWidth,
                          2 * margin + size.columns * cellWidth(shape) + (size.columns - 1) * gap);
    const std::int64_t height = titleHeight + margin +
                                static_cast<std::int64_t>(rows) * (cellHeight(shape) + gap) -
                                (rows > 0 ? gap : 0) + margin;
    size.height = static_cast<int>(std::min<std::int64_t>(height, 1 << 30));
    return size;
}

SheetPlace picturePlace(std::size_t n, SheetShape shape, int columns) {
    const int column = static_cast<int>(n % columns);
    const int row = static_cast<int>(n / columns);
    return {margin + column * (cellWidth(shape) + gap),
            titleHeight + margin + row * (cellHeight(shape) + gap)};
}

std::size_t sheetStepFor(std::size_t count, std::size_t requestedStep, SheetShape shape) {
    std::size_t step = std::max<std::size_t>(requestedStep, 1);
    for (;; ++step) {
        if (step >= count) return std::max<std::size_t>(step, 1);
        const std::size_t pictures = (count + step - 1) / step + ((count - 1) % step != 0 ? 1 : 0);
        const SheetSize size = sheetSize(pictures, shape);
        if (static_cast<std::int64_t>(size.width) * size.height <= maxSheetPixels) return step;
    }
}

RgbImage contactSheet(const RecordLogContents& log, const std::vector<std::size_t>& chosen,
                      SheetShape shape, std::size_t step) {
    const SheetSize size = sheetSize(chosen.size(), shape);
    RgbImage sheet(size.width, size.height, sheetBackground);
    const int textRoom = size.width - 2 * margin;

    const std::string names = sjis("遺伝子名=") + log.geneName + "  " + sjis("親遺伝子=") +
                              log.parentName;
    drawText(sheet, margin, margin, fitText(names, textRoom), titleColour);
    std::string summary = std::to_string(log.individuals.size()) + " individuals";
    if (!log.individuals.empty()) {
        summary += ", generations " + std::to_string(log.individuals.front().birthGeneration) +
                   " to " + std::to_string(log.individuals.back().birthGeneration);
    }
    if (step > 1) summary += "; every " + ordinalStep(step) + " and the last shown";
    drawText(sheet, margin, margin + fontHeight + lineGap, fitText(summary, textRoom), labelColour);

    for (std::size_t n = 0; n < chosen.size(); ++n) {
        const LoggedIndividual& individual = log.individuals.at(chosen[n]);
        const auto [x, y] = picturePlace(n, shape, size.columns);
        copyImage(sheet, creaturePicture(individual.dna, shape.scale), x, y);
        const int labelTop = y + creatureSide * shape.scale + lineGap;
        const int labelRoom = cellWidth(shape);
        drawText(sheet, x, labelTop,
                 fitText(sjis("誕生世代") + numberPrintText(individual.birthGeneration), labelRoom),
                 labelColour);
        drawText(sheet, x, labelTop + fontHeight + lineGap,
                 fitText(sjis("生命値") + numberPrintText(individual.lifeValue), labelRoom),
                 labelColour);
    }
    return sheet;
}

}  // namespace codon
