// Scoring again only the blocks and mirror groups that changed against scoring the whole grid:
// every single sample changed, rectangles of samples as a pen paints them, mirrored changes and
// grids with nothing in common give lifeValueOfSamples's value exactly.
#include "lifevalue/sample_terms.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace codon {
namespace {

using namespace sampling;

// Colours as the scorers find them, with now and then a value that counts as background.
std::int16_t randomColour(std::mt19937& random) {
    const unsigned roll = random() % 20;
    if (roll == 0) return static_cast<std::int16_t>(random() % 2 == 0 ? -1 : 7 + random() % 3);
    return static_cast<std::int16_t>(random() % colourSlots);
}

SampleGrid randomGrid(std::mt19937& random, int colours) {
    SampleGrid grid{};
    for (auto& row : grid) {
        for (auto& sample : row) sample = static_cast<std::int16_t>(random() % colours);
    }
    return grid;
}

TEST(SampleTerms, EverySingleChangedSampleIsScoredAsTheWholeGridIs) {
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        const SampleGrid grid = randomGrid(random, 1 + round % colourSlots);
        SampleTerms terms;
        terms.setGrid(grid);
        ASSERT_EQ(terms.value(), lifeValueOfSamples(grid));
        for (int i = 0; i < sampleCount; ++i) {
            for (int j = 0; j < sampleCount; ++j) {
                SampleGrid changed = grid;
                changed[i][j] = static_cast<std::int16_t>((grid[i][j] + 1 + random() % 6) % colourSlots);
                SampleTerms rescored;
                ASSERT_EQ(rescored.rescore(terms, changed), lifeValueOfSamples(changed))
                    << "sample " << i << "," << j << " in round " << round;
                ASSERT_EQ(rescored.grid(), changed);
            }
        }
    }
}

TEST(SampleTerms, PaintedRectanglesAndUnrelatedGridsAreScoredAsTheWholeGridIs) {
    std::mt19937 random(11);
    SampleTerms chain;
    chain.setGrid(SampleGrid{});
    for (int round = 0; round < 3000; ++round) {
        SampleGrid reference = randomGrid(random, 1 + round % colourSlots);
        if (round % 5 == 0) reference[random() % 16][random() % 16] = randomColour(random);
        SampleTerms terms;
        terms.setGrid(reference);
        SampleGrid other = reference;
        const unsigned how = random() % 4;
        if (how == 3) {
            other = randomGrid(random, colourSlots);
        } else {
            // One to four rectangles, mirrored now and then, as a mutant's strokes change them.
            const int strokes = 1 + static_cast<int>(random() % 4);
            for (int stroke = 0; stroke < strokes; ++stroke) {
                const int iLow = static_cast<int>(random() % 16), jLow = static_cast<int>(random() % 16);
                const int iHigh = std::min(15, iLow + static_cast<int>(random() % 6));
                const int jHigh = std::min(15, jLow + static_cast<int>(random() % 6));
                const std::int16_t colour = randomColour(random);
                for (int i = iLow; i <= iHigh; ++i) {
                    for (int j = jLow; j <= jHigh; ++j) {
                        other[i][j] = colour;
                        if (how == 1) other[15 - i][15 - j] = colour;
                    }
                }
            }
        }
        SampleTerms rescored;
        ASSERT_EQ(rescored.rescore(terms, other), lifeValueOfSamples(other)) << "round " << round;
        // The terms found so are whole: a chain of rescorings, as acceptances make one, and
        // going back to the first grid keep to the full scoring.
        ASSERT_EQ(chain.rescore(chain, other), lifeValueOfSamples(other)) << "round " << round;
        ASSERT_EQ(terms.rescore(rescored, reference), lifeValueOfSamples(reference)) << "round " << round;
    }
}

}  // namespace
}  // namespace codon
