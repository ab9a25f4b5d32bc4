// The life value: the border test, the block diversity term and the mirror symmetry term, read
// from the pixels of a drawn creature.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "expression/creature_geometry.h"
#include "expression/expression.h"
#include "machine/graphics_plane.h"

namespace codon {

// sampleGrid[i][j] is the colour of sample (i, j), at world (12i - 90, 12j - 90).
using SampleGrid = std::array<std::array<std::int16_t, sampling::sampleCount>, sampling::sampleCount>;

// How a creature's rectangles reach its samples and its border, for the scorers that sample
// as the pen goes.
namespace sampling {

inline constexpr int colourSlots = 7;  // background and the six creature colours

// The creature draws only colours 1 to 6 over a background of 0. Anything else found on a page
// (white 7, the -1 of a read outside the view, a stray value in a caller's grid) counts as
// background: it is ignored rather than clamped onto a creature colour, and never indexes
// outside the seven counters.
inline int countedColour(int colour) {
    return static_cast<unsigned>(colour) < static_cast<unsigned>(colourSlots) ? colour : 0;
}

// A clipped rectangle that reaches a view edge has painted a ring pixel with its (non-zero)
// colour.
inline bool touchesCreatureBorder(const DeviceRect& rect, int colour) {
    return countedColour(colour) != 0 && reachesViewportEdge(rect);
}

namespace detail {

// A clipped rectangle's edge lies 10 pixels before the first sample at most and 190 after it
// at most, on both axes: sample columns are 230 + 12i and sample rows 220 - 12j over a viewport
// of columns and rows 220..420 and 30..230.
inline constexpr int edgeOffsetLow = -10;
inline constexpr int edgeOffsetHigh = 190;
inline constexpr int edgeOffsetCount = edgeOffsetHigh - edgeOffsetLow + 1;

struct SampleIndexTables {
    std::array<std::int8_t, edgeOffsetCount> firstAtOrAfter{};  // smallest k with 12k >= offset
    std::array<std::int8_t, edgeOffsetCount> lastAtOrBefore{};  // largest k with 12k <= offset
};

constexpr SampleIndexTables buildSampleIndexTables() {
    constexpr int spacing = 12;
    SampleIndexTables tables;
    for (int offset = edgeOffsetLow; offset <= edgeOffsetHigh; ++offset) {
        int first = 0;
        while (first < sampleCount && spacing * first < offset) ++first;
        int last = -1;
        while (last + 1 < sampleCount && spacing * (last + 1) <= offset) ++last;
        tables.firstAtOrAfter[offset - edgeOffsetLow] = static_cast<std::int8_t>(first);
        tables.lastAtOrBefore[offset - edgeOffsetLow] = static_cast<std::int8_t>(last);
    }
    return tables;
}

// Looked up rather than divided: the ranges are taken for every rectangle of every trial.
inline constexpr SampleIndexTables sampleIndexTables = buildSampleIndexTables();

}  // namespace detail

// The samples (i, j) under a rectangle clipped to the creature viewport: i from iLow to iHigh,
// j from jLow to jHigh, empty when a low end exceeds its high end.
struct SampleSpan {
    int iLow, iHigh, jLow, jHigh;
};

inline SampleSpan samplesUnder(const DeviceRect& rect) {
    using namespace detail;
    // Rows grow downward while j grows upward: row = 220 - 12j.
    return SampleSpan{sampleIndexTables.firstAtOrAfter[rect.left - firstSampleColumn - edgeOffsetLow],
                      sampleIndexTables.lastAtOrBefore[rect.right - firstSampleColumn - edgeOffsetLow],
                      sampleIndexTables.firstAtOrAfter[firstSampleRow - rect.bottom - edgeOffsetLow],
                      sampleIndexTables.lastAtOrBefore[firstSampleRow - rect.top - edgeOffsetLow]};
}

}  // namespace sampling

// 256 less the sum of squared colour counts of the 4 x 4 block of samples starting at sample
// (3 bi, 3 bj): blocks start every third sample, so neighbours share a row or column.
int blockDiversityTerm(const SampleGrid& grid, int bi, int bj);

// blockTerm + symmetryTerm of a grid of samples (the border test is the caller's).
float lifeValueOfSamples(const SampleGrid& grid);

// Selects page as active and visiblePage as visible, then scores the creature drawn there.
float evaluateLifeValue(int page, int visiblePage, GraphicsPlane& plane);

// The same value from the clipped device rectangles of a creature, without painting.
float lifeValueOfRects(const std::vector<std::pair<DeviceRect, int>>& rects);

// The life value of a DNA text without painting and without a list of rectangles: the samples
// are taken as the pen goes, and the reading stops once the creature touches its border.
float lifeValueWithoutPainting(std::string_view dna);

}  // namespace codon
