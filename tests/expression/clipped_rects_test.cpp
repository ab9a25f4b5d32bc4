// Tests of the creature as clipped device rectangles: the world-to-pixel rule, clipping and
// leaving out, and that the rectangles repaint exactly what drawing on a page paints.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "expression/creature_page.h"
#include "expression/expression.h"
#include "expression/gene_texts.h"

namespace codon {
namespace {

using Rects = std::vector<std::pair<DeviceRect, int>>;

struct RectCase {
    const char* name;
    std::string dna;
    std::vector<std::pair<DeviceRect, int>> rects;
};

void expectRects(const Rects& actual, const Rects& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE("rectangle " + std::to_string(k));
        EXPECT_EQ(actual[k].first.left, expected[k].first.left);
        EXPECT_EQ(actual[k].first.top, expected[k].first.top);
        EXPECT_EQ(actual[k].first.right, expected[k].first.right);
        EXPECT_EQ(actual[k].first.bottom, expected[k].first.bottom);
        EXPECT_EQ(actual[k].second, expected[k].second);
    }
}

TEST(ClippedCreatureRects, MapsNormalisesClipsAndLeavesOut) {
    const RectCase cases[] = {
        {"one box", "GAG", {{{320, 123, 321, 130}, 3}}},
        {"the branch example",
         "AGTGAGAGTAAACAC",
         {{{320, 128, 322, 130}, 1},
          {{322, 118, 323, 128}, 3},
          {{322, 122, 331, 128}, 1},
          {{320, 130, 328, 156}, 1}}},
        // Straight down 22.5 units: the corner row 152.5 goes to the even neighbour, and the
        // box is given top first.
        {"downward box, tie to even", "CAA", {{{320, 130, 320, 152}, 4}}},
        // Rightward steps of 30, 60, 60, 60: the third is cut at the view's right edge and the
        // fourth, wholly outside, is left out; after the pen goes home GAG draws again.
        {"out of the view and back",
         "CCCCCCCCCCCCAAAGAG",
         {{{320, 130, 350, 130}, 1},
          {{350, 130, 410, 130}, 1},
          {{410, 130, 420, 130}, 1},
          {{320, 93, 324, 130}, 3}}},
        {"nothing drawn", "ATTAC", {}},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectRects(clippedCreatureRects(c.dna), c.rects);
    }
}

TEST(ClippedCreatureRects, WorldToDeviceAgreesWithTheGraphicsPlane) {
    GraphicsPlane plane;
    plane.setWorldWindow(-320, -269, 319, 130);
    std::vector<std::pair<float, float>> points = {
        {0, 0},
        {0.5f, 0.5f},
        {1.5f, 1.5f},
        {-0.5f, -0.5f},
        {-1.5f, -2.5f},
        {2.5f, 22.5f},
        {0.4999999f, 0.5000001f},
        {-100, 100},
        {100, -100},
        {-100.5f, 100.5f},
        {99.5f, -99.5f},
        {1.0e7f, -1.0e7f},
        {-3.0e9f, 3.0e9f},
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-400.0f, 400.0f);
    for (int k = 0; k < 20000; ++k) {
        // Whole and half values as well as arbitrary ones, since ties decide pixels.
        float x = coordinate(random), y = coordinate(random);
        if (k % 3 == 0) {
            x = static_cast<float>(static_cast<int>(x)) + 0.5f;
            y = static_cast<float>(static_cast<int>(y)) + 0.5f;
        }
        points.emplace_back(x, y);
    }
    for (const auto& [x, y] : points) {
        const DevicePoint mine = creatureWorldToDevice(x, y);
        const DevicePoint planes = plane.worldToDevice(x, y);
        ASSERT_EQ(mine.x, planes.x) << "x " << x;
        ASSERT_EQ(mine.y, planes.y) << "y " << y;
    }
}

TEST(ClippedCreatureRects, RepaintExactlyWhatDrawingOnAPagePaints) {
    std::vector<std::string> genes = testing::variedGeneTexts(11, 600, 1500);
    genes.insert(genes.end(), {"", "GAG", "AGTGAGAGTAAACAC", "GAGATTGGGTACCCC", "ATTTACGAG"});
    testing::CreatureScreen page;
    for (const std::string& dna : genes) {
        expressGene(1, 0, dna, page.screen, page.plane);
        const auto drawn = testing::viewportPixels(page.plane, 1);

        std::vector<std::uint8_t> repainted(201 * 201, 0);
        for (const auto& [rect, colour] : clippedCreatureRects(dna)) {
            ASSERT_TRUE(creatureViewport.contains(rect.left, rect.top) &&
                        creatureViewport.contains(rect.right, rect.bottom) && rect.left <= rect.right &&
                        rect.top <= rect.bottom)
                << dna;
            ASSERT_GE(colour, 1) << dna;
            ASSERT_LE(colour, 6) << dna;
            for (int y = rect.top; y <= rect.bottom; ++y) {
                for (int x = rect.left; x <= rect.right; ++x) {
                    repainted[(y - 30) * 201 + (x - 220)] = static_cast<std::uint8_t>(colour);
                }
            }
        }
        ASSERT_TRUE(drawn == repainted) << "DNA " << dna;
    }
}

}  // namespace
}  // namespace codon
