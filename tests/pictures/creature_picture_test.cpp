// Tests of the creature picture: its size, the colours at known places, and agreement with the
// creature painted on the graphics page.
#include "pictures/creature_picture.h"

#include <gtest/gtest.h>

#include "batch/batch_test_support.h"
#include "expression/expression.h"

namespace codon {
namespace {

// Checks creaturePicture in two ways: against a bar whose place is worked out by hand, at three
// scales, and against the same DNA painted by expressGene. The painted plane holds colour numbers,
// so they are read through creatureViewport and looked up in screenPalette before sameColour
// compares them with the picture.
bool sameColour(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

TEST(CreaturePicture, GagIsACyanBarAboveTheCentreOnBlack) {
    // GAG fills device columns 320-321, rows 123-130: viewport columns 100-101, rows 93-100.
    const Rgb cyan = screenPalette()[3];
    const Rgb black = screenPalette()[0];
    // Ties the palette entry to a fixed colour, so the pixel checks below do not rest on the
    // palette alone.
    EXPECT_TRUE(sameColour(cyan, Rgb{0, 255, 255}));
    for (int scale : {1, 2, 3}) {
        SCOPED_TRACE(scale);
        const RgbImage picture = creaturePicture("GAG", scale);
        ASSERT_EQ(picture.width, 201 * scale);
        ASSERT_EQ(picture.height, 201 * scale);
        int cyanPixels = 0;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                // Whole division maps a scaled pixel back to its creature pixel: at scale 3, x =
                // 305 gives column 101, in the bar, and 306 gives 102, outside it.
                const int column = x / scale, row = y / scale;
                const bool inBar = column >= 100 && column <= 101 && row >= 93 && row <= 100;
                const Rgb pixel = picture.at(x, y);
                if (inBar) {
                    ++cyanPixels;
                    ASSERT_TRUE(sameColour(pixel, cyan)) << x << "," << y;
                } else {
                    ASSERT_TRUE(sameColour(pixel, black)) << x << "," << y;
                }
            }
        }
        EXPECT_EQ(cyanPixels, 2 * 8 * scale * scale);
    }
}

TEST(CreaturePicture, EqualsThePaintedViewportInTheWindowsColours) {
    const std::vector<std::string> genes = {
        std::string(batchtest::lively),
        "AGTGAGAGTAAACAC",
        "GAGATTGGGTACCCC",
        batchtest::mixedDna(600, 21),
        batchtest::mixedDna(3000, 4),  // reaches far outside the viewport and is clipped
        "",
    };
    for (const std::string& dna : genes) {
        SCOPED_TRACE(dna.substr(0, 30));
        // A new screen for each gene, so nothing painted by the one before is compared.
        batchtest::PaintedScreen painted;
        expressGene(0, 0, dna, painted.screen, painted.plane);
        const RgbImage picture = creaturePicture(dna);
        // Differences are counted, so a bad gene gives one failure with its extent instead of one
        // for each pixel.
        int differences = 0;
        for (int y = 0; y < creatureSide; ++y) {
            for (int x = 0; x < creatureSide; ++x) {
                const int colour = painted.plane.pixel(0, creatureViewport.left + x,
                                                       creatureViewport.top + y);
                if (!sameColour(picture.at(x, y), screenPalette()[colour])) ++differences;
            }
        }
        EXPECT_EQ(differences, 0);
    }
}

}  // namespace
}  // namespace codon
