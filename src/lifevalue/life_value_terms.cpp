// Taking the life value apart into the border test and the per-block and per-group shares of
// its two terms, from a creature's clipped rectangles.
#include "lifevalue/life_value_terms.h"

#include <array>

#include "expression/expression.h"

namespace codon {
namespace {

constexpr int colourSlots = 7;  // background and the six creature colours

// Anything but the creature's colours counts as background, as in the scoring.
int countedColour(int colour) {
    return static_cast<unsigned>(colour) < static_cast<unsigned>(colourSlots) ? colour : 0;
}

bool covers(const DeviceRect& rect, int i, int j) {
    const int column = sampling::sampleColumn(i);
    const int row = sampling::sampleRow(j);
    return column >= rect.left && column <= rect.right && row >= rect.top && row <= rect.bottom;
}

}  // namespace

LifeValueTerms lifeValueTermsOfSamples(const SampleGrid& samples) {
    LifeValueTerms terms;
    terms.samples = samples;
    for (int bi = 0; bi < 4; ++bi) {
        for (int bj = 0; bj < 4; ++bj) {
            std::array<int, colourSlots> counts{};
            for (int l = 0; l < 4; ++l) {
                for (int m = 0; m < 4; ++m) ++counts[countedColour(samples[3 * bi + l][3 * bj + m])];
            }
            int squares = 0;
            for (const int count : counts) squares += count * count;
            terms.blockShares[4 * bi + bj] = 256 - squares;
            terms.blockTerm += 256 - squares;
        }
    }
    for (int p = 0; p < 8; ++p) {
        for (int q = 0; q < 8; ++q) {
            std::array<int, colourSlots> counts{};
            ++counts[countedColour(samples[p][q])];
            ++counts[countedColour(samples[15 - p][q])];
            ++counts[countedColour(samples[p][15 - q])];
            ++counts[countedColour(samples[15 - p][15 - q])];
            int share = 0;
            // Background samples add nothing to symmetry.
            for (int colour = 1; colour < colourSlots; ++colour)
                share += 4 * counts[colour] * counts[colour];
            terms.groupShares[8 * p + q] = share;
            terms.symmetryTerm += share;
        }
    }
    return terms;
}

LifeValueTerms lifeValueTerms(std::string_view dna) {
    SampleGrid samples{};
    bool reached = false;
    DeviceRect firstRect{};
    int firstColour = 0;
    // Later rectangles cover earlier ones at the sample points, as paint would.
    for (const auto& [rect, colour] : clippedCreatureRects(dna)) {
        const int counted = countedColour(colour);
        if (!reached && counted != 0 && reachesViewportEdge(rect)) {
            reached = true;
            firstRect = rect;
            firstColour = counted;
        }
        for (int i = 0; i < 16; ++i) {
            for (int j = 0; j < 16; ++j) {
                if (covers(rect, i, j)) samples[i][j] = static_cast<std::int16_t>(counted);
            }
        }
    }
    LifeValueTerms terms = lifeValueTermsOfSamples(samples);
    terms.reachesBorder = reached;
    if (reached) {
        terms.firstBorderRect = firstRect;
        terms.firstBorderColour = firstColour;
    }
    return terms;
}

}  // namespace codon
