// Tests of the life value taken apart: hand-made grids whose shares are worked out, and on
// thousands of genes the breakdown against the creature painted on a page and scored there.
#include "lifevalue/life_value_terms.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "expression/creature_page.h"
#include "expression/expression.h"
#include "expression/gene_texts.h"

namespace codon {
namespace {

TEST(LifeValueTerms, HandMadeGridsGiveTheirWorkedOutShares) {
    struct Sample {
        int i, j, colour;
    };
    struct Case {
        std::vector<Sample> samples;
        int blockTerm, symmetryTerm;
        std::vector<std::pair<int, int>> blockShares;  // (4 bi + bj, share); the rest are 0
    };
    const std::vector<Case> cases = {
        {{}, 0, 0, {}},
        // One sample in one block: 256 - (15^2 + 1^2); alone in its mirror group: (2 * 1)^2.
        {{{0, 0, 3}}, 30, 4, {{0, 30}}},
        // On the row shared by two blocks, and in four blocks at a shared corner.
        {{{3, 0, 3}}, 60, 4, {{0, 30}, {4, 30}}},
        {{{3, 3, 5}}, 120, 4, {{0, 30}, {1, 30}, {4, 30}, {5, 30}}},
        // Columns and rows 13 to 15 belong to no block.
        {{{14, 14, 2}}, 0, 4, {}},
        // A mirror pair: (2 * 2)^2 in one group, 30 in each of two blocks.
        {{{1, 5, 6}, {14, 5, 6}}, 30, 16, {{1, 30}}},
        // Two colours in one group: a pair and a single, (2 * 2)^2 + (2 * 1)^2.
        {{{14, 14, 2}, {1, 14, 2}, {1, 1, 4}}, 30, 20, {{0, 30}}},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(k);
        SampleGrid grid{};
        for (const Sample& s : c.samples) grid[s.i][s.j] = static_cast<std::int16_t>(s.colour);
        const LifeValueTerms terms = lifeValueTermsOfSamples(grid);
        EXPECT_EQ(terms.blockTerm, c.blockTerm);
        EXPECT_EQ(terms.symmetryTerm, c.symmetryTerm);
        std::array<int, 16> expected{};
        for (const auto& [block, share] : c.blockShares) expected[block] = share;
        EXPECT_EQ(terms.blockShares, expected);
        EXPECT_EQ(terms.lifeValue(), lifeValueOfSamples(grid));
    }

    // Block (0, 0) of two colours, eight samples each: 256 - (8^2 + 8^2) = 128, and every
    // sample of the grid coloured so that each mirror group is of one colour: 64 x 64.
    SampleGrid halves{};
    for (int i = 0; i < 16; ++i) {
        for (int j = 0; j < 16; ++j) halves[i][j] = static_cast<std::int16_t>((i < 2 || i > 13) ? 1 : 2);
    }
    const LifeValueTerms terms = lifeValueTermsOfSamples(halves);
    EXPECT_EQ(terms.blockShares[0], 128);
    EXPECT_EQ(terms.blockShares[15], 0);  // columns 9-12: one colour
    EXPECT_EQ(terms.symmetryTerm, 4096);
    EXPECT_EQ(terms.blockTerm, 4 * 128);
}

bool ringIsPainted(const GraphicsPlane& plane, int page) {
    for (int k = 0; k <= 200; ++k) {
        const int along = creatureViewport.left + k;
        const int down = creatureViewport.top + k;
        if (plane.pixel(page, along, creatureViewport.top) != 0 ||
            plane.pixel(page, along, creatureViewport.bottom) != 0 ||
            plane.pixel(page, creatureViewport.left, down) != 0 ||
            plane.pixel(page, creatureViewport.right, down) != 0) {
            return true;
        }
    }
    return false;
}

TEST(LifeValueTerms, AgreeWithTheCreaturePaintedAndScoredOnAPage) {
    const std::vector<std::string> genes = testing::variedGeneTexts(77, 2500, 3000);
    testing::CreatureScreen page;
    int reached = 0;
    int scored = 0;
    for (std::size_t k = 0; k < genes.size(); ++k) {
        const std::string& dna = genes[k];
        SCOPED_TRACE(dna.substr(0, 60));
        expressGene(0, 0, dna, page.screen, page.plane);
        const float painted = evaluateLifeValue(0, 0, page.plane);
        const LifeValueTerms terms = lifeValueTerms(dna);

        ASSERT_EQ(terms.lifeValue(), painted) << "gene " << k;
        ASSERT_EQ(terms.reachesBorder, ringIsPainted(page.plane, 0)) << "gene " << k;
        ASSERT_EQ(terms.firstBorderRect.has_value(), terms.reachesBorder);
        // The samples are the page's pixels, also when the creature reached the border.
        for (int i = 0; i < 16; ++i) {
            for (int j = 0; j < 16; ++j) {
                const int pixel = page.plane.pixel(0, 230 + 12 * i, 220 - 12 * j);
                ASSERT_EQ(terms.samples[i][j], pixel) << "gene " << k << " sample " << i << "," << j;
            }
        }
        ASSERT_EQ(std::accumulate(terms.blockShares.begin(), terms.blockShares.end(), 0), terms.blockTerm);
        ASSERT_EQ(std::accumulate(terms.groupShares.begin(), terms.groupShares.end(), 0),
                  terms.symmetryTerm);
        if (!terms.reachesBorder) {
            ASSERT_EQ(static_cast<float>(terms.blockTerm + terms.symmetryTerm), painted);
        }
        reached += terms.reachesBorder;
        scored += painted > 0;
    }
    // Both outcomes of the border test must be common for the comparison to mean much.
    EXPECT_GT(reached, 400);
    EXPECT_GT(scored, 400);
}

}  // namespace
}  // namespace codon
