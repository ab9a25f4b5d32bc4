// The life value of a creature: the border test, then the block diversity and mirror symmetry
// terms of its 16 x 16 colour samples, read from a painted page or from its rectangles.
#include "lifevalue/life_value.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "expression/expression.h"
#include "expression/gene_reader.h"
#include "platform/graphics_plane.h"

namespace codon {
namespace {

constexpr int colourSlots = 7;  // background and the six creature colours
constexpr int sampleCount = 16;
constexpr int sampleSpacing = 12;
constexpr int firstSampleWorld = -90;
constexpr int borderWorld = 100;

// The creature draws only colours 1 to 6 over a background of 0. Anything else found on a page
// (white 7, the -1 of a read outside the view, a stray value in a caller's grid) counts as
// background: it is ignored rather than clamped onto a creature colour, and never indexes
// outside the seven counters.
int countedColour(int colour) {
    return static_cast<unsigned>(colour) < static_cast<unsigned>(colourSlots) ? colour : 0;
}

// Sample (i, j) at world (12i - 90, 12j - 90) is device column 230 + 12i, row 220 - 12j.
constexpr int firstSampleColumn = creatureViewport.left + 10;
constexpr int firstSampleRow = creatureViewport.bottom - 10;

// A clipped rectangle's edge lies 10 pixels before the first sample at most and 190 after it
// at most, on both axes: sample columns are 230 + 12i and sample rows 220 - 12j over a viewport
// of columns and rows 220..420 and 30..230.
constexpr int edgeOffsetLow = -10;
constexpr int edgeOffsetHigh = 190;
constexpr int edgeOffsetCount = edgeOffsetHigh - edgeOffsetLow + 1;

struct SampleIndexTables {
    std::array<std::int8_t, edgeOffsetCount> firstAtOrAfter{};  // smallest k with 12k >= offset
    std::array<std::int8_t, edgeOffsetCount> lastAtOrBefore{};  // largest k with 12k <= offset
};

constexpr SampleIndexTables buildSampleIndexTables() {
    SampleIndexTables tables;
    for (int offset = edgeOffsetLow; offset <= edgeOffsetHigh; ++offset) {
        int first = 0;
        while (first < sampleCount && sampleSpacing * first < offset) ++first;
        int last = -1;
        while (last + 1 < sampleCount && sampleSpacing * (last + 1) <= offset) ++last;
        tables.firstAtOrAfter[offset - edgeOffsetLow] = static_cast<std::int8_t>(first);
        tables.lastAtOrBefore[offset - edgeOffsetLow] = static_cast<std::int8_t>(last);
    }
    return tables;
}

// Looked up rather than divided: the ranges are taken for every rectangle of every trial.
constexpr SampleIndexTables sampleIndexTables = buildSampleIndexTables();

// Sample indices k with 12k inside [lowOffset, highOffset] (offsets from the first sample), an
// empty range (first > last) when there is none.
std::pair<int, int> sampleIndexRange(int lowOffset, int highOffset) {
    return {sampleIndexTables.firstAtOrAfter[lowOffset - edgeOffsetLow],
            sampleIndexTables.lastAtOrBefore[highOffset - edgeOffsetLow]};
}

}  // namespace

namespace {

// The seven colour counters of one block or mirror group, packed eight bits each into one
// register: counting into an array makes each count wait for the previous one to the same
// colour, and this runs for 512 samples per scored mutant.
using PackedCounts = std::uint64_t;

PackedCounts countOf(std::int16_t colour) {
    return PackedCounts{1} << (8 * countedColour(colour));
}

int countAt(PackedCounts counts, int colour) {
    return static_cast<int>(counts >> (8 * colour) & 0xFF);
}

}  // namespace

float lifeValueOfSamples(const SampleGrid& grid) {
    // Every count, square and sum is a small whole number, so integers give the exact value
    // that single-precision accumulation would.
    int blockTerm = 0;
    for (int bi = 0; bi < 4; ++bi) {
        for (int bj = 0; bj < 4; ++bj) {
            // Blocks of 4 x 4 start every third sample, so neighbours share a row or column.
            PackedCounts colourCounts = 0;
            for (int l = 0; l < 4; ++l) {
                for (int m = 0; m < 4; ++m) colourCounts += countOf(grid[3 * bi + l][3 * bj + m]);
            }
            int squares = 0;
            for (int colour = 0; colour < colourSlots; ++colour) {
                const int count = countAt(colourCounts, colour);
                squares += count * count;
            }
            blockTerm += 256 - squares;
        }
    }

    int symmetryTerm = 0;
    for (int p = 0; p < 8; ++p) {
        for (int q = 0; q < 8; ++q) {
            const PackedCounts colourCounts = countOf(grid[p][q]) + countOf(grid[15 - p][q]) +
                                              countOf(grid[p][15 - q]) +
                                              countOf(grid[15 - p][15 - q]);
            // Background samples add nothing to symmetry.
            for (int colour = 1; colour < colourSlots; ++colour) {
                const int doubled = 2 * countAt(colourCounts, colour);
                symmetryTerm += doubled * doubled;
            }
        }
    }
    return static_cast<float>(blockTerm + symmetryTerm);
}

float evaluateLifeValue(int page, int visiblePage, GraphicsPlane& plane) {
    plane.selectPages(page, visiblePage);

    // The ring is scanned four pixels at a time and the scan stops at the first step that
    // finds the creature there.
    int sum = 0;
    for (int i = -borderWorld; sum == 0 && i != borderWorld + 1; ++i) {
        const float coordinate = static_cast<float>(i);
        sum = countedColour(plane.readPixel(coordinate, static_cast<float>(borderWorld)));
        sum += countedColour(plane.readPixel(coordinate, static_cast<float>(-borderWorld)));
        sum += countedColour(plane.readPixel(static_cast<float>(-borderWorld), coordinate));
        sum += countedColour(plane.readPixel(static_cast<float>(borderWorld), coordinate));
    }
    if (sum != 0) return 0.0f;

    SampleGrid grid{};
    for (int i = 0; i < sampleCount; ++i) {
        for (int j = 0; j < sampleCount; ++j) {
            const float x = static_cast<float>(i) * static_cast<float>(sampleSpacing) +
                            static_cast<float>(firstSampleWorld);
            const float y = static_cast<float>(j) * static_cast<float>(sampleSpacing) +
                            static_cast<float>(firstSampleWorld);
            grid[i][j] = static_cast<std::int16_t>(countedColour(plane.readPixel(x, y)));
        }
    }
    return lifeValueOfSamples(grid);
}

namespace {

// A clipped rectangle that reaches a view edge has painted a ring pixel with its (non-zero)
// colour.
bool touchesBorder(const DeviceRect& rect, int colour) {
    return countedColour(colour) != 0 &&
           (rect.left == creatureViewport.left || rect.right == creatureViewport.right ||
            rect.top == creatureViewport.top || rect.bottom == creatureViewport.bottom);
}

// Each sample under the rectangle takes its colour, as paint would; the cost is the samples the
// rectangle covers, not its pixels.
void paintSamples(SampleGrid& grid, const DeviceRect& rect, int colour) {
    const auto [iLow, iHigh] =
        sampleIndexRange(rect.left - firstSampleColumn, rect.right - firstSampleColumn);
    // Rows grow downward while j grows upward: row = 220 - 12j.
    const auto [jLow, jHigh] =
        sampleIndexRange(firstSampleRow - rect.bottom, firstSampleRow - rect.top);
    const auto value = static_cast<std::int16_t>(countedColour(colour));
    for (int i = iLow; i <= iHigh; ++i) {
        for (int j = jLow; j <= jHigh; ++j) grid[i][j] = value;
    }
}

class SamplingSink {
public:
    void echoCodon(std::string_view) {}
    void echoSkipped(std::string_view) {}
    void fill(const PenBox& box) {
        DeviceRect rect;
        if (!clipToCreatureViewport(box, rect)) return;
        if (touchesBorder(rect, box.colour)) {
            touchedBorder_ = true;
            return;
        }
        paintSamples(grid_, rect, box.colour);
    }
    bool stopped() const { return touchedBorder_; }
    float lifeValue() const { return touchedBorder_ ? 0.0f : lifeValueOfSamples(grid_); }

private:
    SampleGrid grid_{};
    bool touchedBorder_ = false;
};

}  // namespace

float lifeValueOfRects(const std::vector<std::pair<DeviceRect, int>>& rects) {
    for (const auto& [rect, colour] : rects) {
        if (touchesBorder(rect, colour)) return 0.0f;
    }
    SampleGrid grid{};
    for (const auto& [rect, colour] : rects) paintSamples(grid, rect, colour);
    return lifeValueOfSamples(grid);
}

float lifeValueWithoutPainting(std::string_view dna) {
    SamplingSink sink;
    readGene(dna, sink);
    return sink.lifeValue();
}

}  // namespace codon
