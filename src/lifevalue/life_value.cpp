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
#include "machine/graphics_plane.h"

namespace codon {

using namespace sampling;
namespace {

constexpr int borderWorld = creatureWorldEdge;

}  // namespace

namespace {

// The seven colour counters of one block or mirror group, packed eight bits each into one
// register: counting into an array makes each count wait for the previous one to the same
// colour, and this runs for 512 samples per scored mutant.
using PackedCounts = std::uint64_t;

PackedCounts countOf(std::int16_t colour) { return PackedCounts{1} << (8 * countedColour(colour)); }

int countAt(PackedCounts counts, int colour) { return static_cast<int>(counts >> (8 * colour) & 0xFF); }

}  // namespace

int blockDiversityTerm(const SampleGrid& grid, int bi, int bj) {
    PackedCounts colourCounts = 0;
    for (int l = 0; l < 4; ++l) {
        for (int m = 0; m < 4; ++m) colourCounts += countOf(grid[3 * bi + l][3 * bj + m]);
    }
    int squares = 0;
    for (int colour = 0; colour < colourSlots; ++colour) {
        const int count = countAt(colourCounts, colour);
        squares += count * count;
    }
    return 256 - squares;
}

float lifeValueOfSamples(const SampleGrid& grid) {
    // Every count, square and sum is a small whole number, so integers give the exact value
    // that single-precision accumulation would.
    int blockTerm = 0;
    for (int bi = 0; bi < 4; ++bi) {
        for (int bj = 0; bj < 4; ++bj) blockTerm += blockDiversityTerm(grid, bi, bj);
    }

    int symmetryTerm = 0;
    for (int p = 0; p < 8; ++p) {
        for (int q = 0; q < 8; ++q) {
            const PackedCounts colourCounts = countOf(grid[p][q]) + countOf(grid[15 - p][q]) +
                                              countOf(grid[p][15 - q]) + countOf(grid[15 - p][15 - q]);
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

// Each sample under the rectangle takes its colour, as paint would; the cost is the samples the
// rectangle covers, not its pixels.
void paintSamples(SampleGrid& grid, const DeviceRect& rect, int colour) {
    const SampleSpan span = samplesUnder(rect);
    const auto value = static_cast<std::int16_t>(countedColour(colour));
    for (int i = span.iLow; i <= span.iHigh; ++i) {
        for (int j = span.jLow; j <= span.jHigh; ++j) grid[i][j] = value;
    }
}

class SamplingSink {
public:
    void echoCodon(std::string_view) {}
    void echoSkipped(std::string_view) {}
    void fill(const PenBox& box) {
        DeviceRect rect;
        if (!clipToCreatureViewport(box, rect)) return;
        if (touchesCreatureBorder(rect, box.colour)) {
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
        if (touchesCreatureBorder(rect, colour)) return 0.0f;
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
