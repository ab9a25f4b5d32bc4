// Laying out and drawing the contact sheet of a search's best lineages.
#include "batch/search_sheet.h"

#include <algorithm>
#include <cmath>

#include "batch/search.h"
#include "pictures/creature_picture.h"
#include "pictures/image_drawing.h"
#include "machine/charset.h"
#include "machine/number_print.h"

namespace codon {

namespace {

// The sheet's layout in pixels: a title band of two text lines, then a grid of cells, each a
// creature picture with labelLines lines of text under it. A fourth label needs labelLines raised,
// or it runs into the gap below.
constexpr int margin = 12;
constexpr int gap = 12;
constexpr int lineGap = 2;
constexpr int lineStep = fontHeight + lineGap;
constexpr int titleHeight = 2 * lineStep + margin;
constexpr int labelLines = 3;
constexpr int cellWidth = creatureSide;
constexpr int cellHeight = creatureSide + lineGap + labelLines * lineStep;
constexpr int minimumWidth = 360;
constexpr Rgb sheetBackground{48, 48, 48};
constexpr Rgb labelColour{255, 255, 255};
constexpr Rgb lineageColour{0, 255, 255};
constexpr Rgb titleColour{255, 255, 0};

// Picks the column count that makes the grid about square: c columns of width w and count / c rows
// of height h match when c is the root of count * h / w. With a ratio of 1.5, 8 tiles give 3.46,
// so 4 columns and 2 rows.
int columnsFor(std::size_t count) {
    // An empty sheet still gets one column, since searchSheet divides by the result and std::clamp
    // needs its upper bound to be no less than 1.
    if (count == 0) return 1;
    const double ratio = static_cast<double>(cellHeight + gap) / (cellWidth + gap);
    const int columns = static_cast<int>(std::ceil(std::sqrt(count * ratio)));
    // Cells are taller than wide, so a single tile would round up to 2 columns; the upper bound
    // leaves no column empty.
    return std::clamp(columns, 1, static_cast<int>(count));
}

std::string asShiftJis(const std::string& text) { return utf8ToShiftJis(text).value_or(text); }

}  // namespace

// Both lines are returned even without tiles, the second then empty, because searchSheet reads
// header[1] unconditionally.
std::vector<std::string> searchSheetHeader(const std::vector<SheetTile>& tiles, std::int64_t tabled,
                                           const std::string& shard) {
    std::string first = "best " + std::to_string(tiles.size()) + " of " + std::to_string(tabled) +
                        (tabled == 1 ? " lineage" : " lineages");
    if (!shard.empty()) first += " of shard " + shard;
    first += ", by life value";
    std::string second;
    if (!tiles.empty()) {
        // The tiles are ordered by life value, so the generations have to be searched for, while
        // the life values come straight from the last and first tile.
        const auto [youngest, oldest] = std::minmax_element(tiles.begin(), tiles.end(),
                                                            [](const SheetTile& a, const SheetTile& b) {
                                                                return a.birthGeneration <
                                                                       b.birthGeneration;
                                                            });
        // Compares the values after rounding: 99.6 and 100.2 both become 100 and print as one
        // number.
        const auto range = [](auto low, auto high) {
            return low == high ? std::to_string(low) : std::to_string(low) + " to " + std::to_string(high);
        };
        second = "generations " + range(youngest->birthGeneration, oldest->birthGeneration) +
                 ", life values " +
                 range(std::llround(tiles.back().lifeValue), std::llround(tiles.front().lifeValue));
    }
    return {first, second};
}

RgbImage searchSheet(const std::vector<SheetTile>& tiles, std::int64_t tabled, const std::string& shard,
                     int jobs) {
    const int columns = columnsFor(tiles.size());
    // Rounds up, so a part-filled last row counts: 8 tiles in 3 columns take 3 rows.
    const int rows = tiles.empty() ? 0 : static_cast<int>((tiles.size() + columns - 1) / columns);
    const int width = std::max(minimumWidth, 2 * margin + columns * cellWidth + (columns - 1) * gap);
    const int height = titleHeight + margin + rows * (cellHeight + gap) - (rows > 0 ? gap : 0) + margin;
    RgbImage sheet(width, height, sheetBackground);

    const std::vector<std::string> header = searchSheetHeader(tiles, tabled, shard);
    const int textRoom = width - 2 * margin;
    drawText(sheet, margin, margin, fitText(header[0], textRoom), titleColour);
    drawText(sheet, margin, margin + lineStep, fitText(header[1], textRoom), labelColour);

    // The creatures are the work; each tile is drawn whole into its own place of the sheet.
    forEachOnThreads(tiles.size(), jobs, [&](std::size_t n) {
        const SheetTile& tile = tiles[n];
        // Tiles fill the grid row by row: in 3 columns, tile 7 stands in column 1 of row 2, both
        // counted from 0.
        const int x = margin + static_cast<int>(n % columns) * (cellWidth + gap);
        const int y = titleHeight + margin + static_cast<int>(n / columns) * (cellHeight + gap);
        copyImage(sheet, creaturePicture(tile.dna), x, y);
        int line = y + creatureSide + lineGap;
        // drawText clips at the sheet's edges only, so labels are fitted to cellWidth to keep them
        // out of the neighbouring tile, which another thread may be drawing.
        drawText(sheet, x, line,
                 fitText("#" + std::to_string(tile.number) + " " + asShiftJis(tile.start), cellWidth),
                 lineageColour);
        line += lineStep;
        drawText(sheet, x, line,
                 fitText(sjis("誕生世代") + numberPrintText(tile.birthGeneration), cellWidth), labelColour);
        line += lineStep;
        drawText(sheet, x, line, fitText(sjis("生命値") + numberPrintText(tile.lifeValue), cellWidth),
                 labelColour);
    });
    return sheet;
}

}  // namespace codon
