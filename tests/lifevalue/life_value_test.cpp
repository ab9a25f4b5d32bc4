// Tests of the life value: each worked example built from device rectangles, scored once from
// a painted page and once from the rectangles alone.
#include "lifevalue/life_value.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "expression/creature_page.h"
#include "expression/expression.h"

namespace codon {
namespace {

using Rects = std::vector<std::pair<DeviceRect, int>>;

// Sample (i, j) of the grid as a one-pixel rectangle: device column 230 + 12i, row 220 - 12j.
std::pair<DeviceRect, int> sample(int i, int j, int colour) {
    const int column = 230 + 12 * i;
    const int row = 220 - 12 * j;
    return {{column, row, column, row}, colour};
}

struct LifeCase {
    const char* name;
    Rects rects;  // painted in order, all inside the viewport
    float lifeValue;
};

std::vector<LifeCase> lifeCases() {
    const std::pair<DeviceRect, int> inside{{221, 31, 419, 229}, 2};  // every sample, no ring pixel
    return {
        {"empty viewport", {}, 0},
        {"one colour over every sample", {inside}, 4096},
        {"corner (100, -100) of the ring", {inside, {{420, 230, 420, 230}, 5}}, 0},
        {"left edge of the ring", {inside, {{220, 130, 220, 130}, 1}}, 0},
        {"right edge of the ring", {inside, {{420, 130, 420, 130}, 1}}, 0},
        {"top edge of the ring", {inside, {{320, 30, 320, 30}, 6}}, 0},
        {"bottom edge of the ring", {inside, {{320, 230, 320, 230}, 6}}, 0},
        {"last pixel the scan reaches", {inside, {{420, 30, 420, 30}, 3}}, 0},
        {"sample (0, 0)", {sample(0, 0, 3)}, 34},
        {"sample (3, 0), in two blocks", {sample(3, 0, 3)}, 64},
        {"sample (3, 3), in four blocks", {sample(3, 3, 1)}, 124},
        {"sample (14, 14), in no block", {sample(14, 14, 6)}, 4},
        {"mirror pair (1, 5) and (14, 5)", {sample(1, 5, 4), sample(14, 5, 4)}, 46},
        {"mirror image of (0, 0) at (15, 0)", {sample(15, 0, 3)}, 4},
        {"mirror image of (0, 0) at (0, 15)", {sample(0, 15, 3)}, 4},
        // One mirror group of one colour (64); (2, 3) lies in two blocks and (2, 12) in one.
        {"the four mirror images of (2, 3)",
         {sample(2, 3, 5), sample(13, 3, 5), sample(2, 12, 5), sample(13, 12, 5)},
         3 * 30 + 64},
        // Two colours at mirror places: a pair of single counts, each adding (2 * 1)^2.
        {"two colours at mirror places", {sample(0, 0, 1), sample(15, 0, 2)}, 38},
        // Neither on the ring nor on a sample column: columns 231 to 241 lie between samples.
        {"pixels between the samples", {{{231, 31, 241, 229}, 5}, {{221, 31, 419, 33}, 2}}, 0},
        // The last rectangle over a sample decides its colour: block (0, 0) then holds 15 of
        // one colour and 1 of another (30), and mirror group (0, 0) three and one (36 + 4).
        {"a later rectangle covers an earlier one", {inside, sample(0, 0, 5)}, 30 + 63 * 64 + 40},
        {"an earlier rectangle is covered by a later one", {sample(0, 0, 5), inside}, 4096},
    };
}

TEST(LifeValue, WorkedExamplesFromAPaintedPage) {
    for (const LifeCase& c : lifeCases()) {
        SCOPED_TRACE(c.name);
        testing::CreatureScreen page;
        page.plane.selectPages(1, 1);
        page.plane.setView(220, 30, 420, 230);
        for (const auto& [rect, colour] : c.rects) page.plane.fillDeviceRect(rect, colour);
        EXPECT_EQ(evaluateLifeValue(1, 1, page.plane), c.lifeValue);
    }
}

TEST(LifeValue, WorkedExamplesFromRectanglesAlone) {
    for (const LifeCase& c : lifeCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lifeValueOfRects(c.rects), c.lifeValue);
    }
}

TEST(LifeValue, ReadsThePageGivenAndLeavesItSelected) {
    testing::CreatureScreen page;
    page.plane.setView(220, 30, 420, 230);
    page.plane.selectPages(1, 0);
    page.plane.fillDeviceRect(sample(3, 3, 2).first, 2);

    EXPECT_EQ(evaluateLifeValue(0, 1, page.plane), 0);
    EXPECT_EQ(page.plane.activePage(), 0);
    EXPECT_EQ(page.plane.visiblePage(), 1);

    EXPECT_EQ(evaluateLifeValue(1, 0, page.plane), 124);
    EXPECT_EQ(page.plane.activePage(), 1);
    EXPECT_EQ(page.plane.visiblePage(), 0);
}

TEST(LifeValue, ColoursTheCreatureCannotDrawCountAsBackground) {
    // White (7) on a sample or on the ring, and stray values in a grid, neither score nor
    // reach past the seven colour counters.
    testing::CreatureScreen page;
    page.plane.setView(220, 30, 420, 230);
    page.plane.fillDeviceRect({220, 30, 420, 230}, 7);
    page.plane.fillDeviceRect(sample(0, 0, 3).first, 3);
    EXPECT_EQ(evaluateLifeValue(0, 0, page.plane), 34);

    SampleGrid grid{};
    grid[0][0] = 3;
    grid[5][5] = 7;
    grid[6][6] = -1;
    grid[7][7] = 300;
    EXPECT_EQ(lifeValueOfSamples(grid), 34);
    EXPECT_EQ(lifeValueOfRects({sample(0, 0, 3), sample(5, 5, 7), sample(6, 6, 9)}), 34);
}

TEST(LifeValue, TheMostVariedBlockAddsTwoHundredEighteen) {
    // Block (0, 0) gets counts 3, 3, 2, 2, 2, 2, 2 over colours 0 to 6: 256 - 38 = 218. Its
    // edge column 3 and edge row 3 are shared with blocks (1, 0) and (0, 1), so what lies there
    // scores again: two samples of colour 2 in column 3 and two of colour 3 in row 3 give
    // 256 - (2^2 + 14^2) = 56 each. The 13 coloured samples sit alone in 13 mirror groups: 4 each.
    SampleGrid grid{};
    const int inner[3][3] = {{1, 1, 1}, {4, 4, 5}, {5, 6, 6}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) grid[i][j] = static_cast<std::int16_t>(inner[i][j]);
    grid[3][0] = grid[3][1] = 2;
    grid[0][3] = grid[1][3] = 3;
    // grid[3][2], grid[2][3] and grid[3][3] are the three background samples.
    EXPECT_EQ(lifeValueOfSamples(grid), 218 + 56 + 56 + 13 * 4);
}

TEST(LifeValue, FourfoldSymmetryOfOneColourInEveryGroup) {
    // Every group of four mirror samples holds one colour: 64 groups of 64. The blocks are
    // all of one colour and add nothing.
    SampleGrid grid{};
    for (auto& column : grid) column.fill(4);
    EXPECT_EQ(lifeValueOfSamples(grid), 4096);
    // Two colours split left and right: each group is two pairs (32), and the blocks that
    // straddle the middle (bi = 2: columns 6 to 9) hold 8 and 8: 256 - 128 = 128 each.
    for (int i = 8; i < 16; ++i) grid[i].fill(5);
    EXPECT_EQ(lifeValueOfSamples(grid), 64 * 32 + 4 * 128);
}

}  // namespace
}  // namespace codon
