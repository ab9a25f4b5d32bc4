// Free-standing text drawn with the built-in font, and whole-factor scaling of pictures.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "machine/charset.h"
#include "display/font.h"
#include "display/screen_image.h"

namespace codon {
namespace {

bool sameColour(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

TEST(DrawText, WidthCountsHalfAndFullWidthCharacters) {
    struct WidthCase {
        const char* what;
        std::string text;
        int width;
    };
    // A lead byte with no valid trail byte counts as one half-width box, and reading goes on at
    // the next byte: in the last but one case the box, the blank and the A make 24.
    const std::vector<WidthCase> cases = {
        {"nothing", "", 0},
        {"ASCII", "AB", 16},
        {"half-width katakana", sjis("ｶﾞ"), 16},
        {"kanji", sjis("遺伝子"), 48},
        {"mixed", sjis("ERR=53 ファイル"), 7 * 8 + 4 * 16},
        {"a lead byte at the end is one box", "A\x88", 16},
        {"a lead byte before a non-trail byte", "\x88 A", 24},
        {"a control byte", "\x1B", 8},
    };
    for (const auto& c : cases) {
        // Wider than the widest case, the mixed text of 56 + 64 = 120 pixels, and higher than a
        // line of text.
        RgbImage image(200, 20);
        EXPECT_EQ(drawText(image, 0, 0, c.text, Rgb{255, 255, 255}), c.width) << c.what;
    }
}

TEST(DrawText, DrawsTheGlyphPixelsOnlyInTheColour) {
    const std::string gene = sjis("子");
    const Glyph glyph = *findDoubleByteGlyph(gene[0], gene[1]);
    const Rgb grey{10, 20, 30};
    const Rgb magenta{255, 0, 255};
    RgbImage image(30, 20, grey);
    drawText(image, 3, 2, gene, magenta);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            // The glyph covers x 3 to 18 and y 2 to 17. The range is tested first so that isSet is
            // asked about pixels inside the glyph alone.
            const bool inGlyph = x >= 3 && x < 19 && y >= 2 && y < 18 && glyph.isSet(x - 3, y - 2);
            ASSERT_TRUE(sameColour(image.at(x, y), inGlyph ? magenta : grey)) << x << "," << y;
        }
}

TEST(DrawText, ClipsAtTheImageEdges) {
    const Glyph glyph = *findSingleByteGlyph('W');
    const Rgb white{255, 255, 255};
    RgbImage image(6, 10);
    // The full width of 16 is returned although just 6 columns are visible.
    EXPECT_EQ(drawText(image, -3, -4, "WW", white), 16);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 6; ++x) {
            // Image columns 0 to 4 show columns 3 to 7 of the first W, and column 5 shows column 0
            // of the second. Rows 0 to 9 show glyph rows 4 to 13.
            const int gx = (x + 3) % 8;
            const bool set = glyph.isSet(gx, y + 4);
            ASSERT_TRUE(sameColour(image.at(x, y), set ? white : Rgb{})) << x << "," << y;
        }
}

TEST(RgbImage, RejectsPixelsOutsideItAndNegativeSizes) {
    RgbImage image(4, 3);
    // In a width of 4 the valid columns are 0 to 3, so this is the first one outside.
    EXPECT_THROW(image.set(4, 0, Rgb{}), std::out_of_range);
    EXPECT_THROW(image.at(0, -1), std::out_of_range);
    EXPECT_THROW(RgbImage(-1, 2), std::invalid_argument);
    image.set(3, 2, Rgb{1, 2, 3});
    EXPECT_TRUE(sameColour(image.at(3, 2), Rgb{1, 2, 3}));
    EXPECT_TRUE(sameColour(image.at(2, 2), Rgb{}));
}

TEST(ScaleImage, EachPixelBecomesASquareBlock) {
    RgbImage image(2, 2);
    const std::vector<Rgb> colours = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {9, 8, 7}};
    for (int i = 0; i < 4; ++i) image.set(i % 2, i / 2, colours[i]);
    for (int factor : {1, 3}) {
        SCOPED_TRACE(factor);
        const RgbImage scaled = scaleImage(image, factor);
        ASSERT_EQ(scaled.width, 2 * factor);
        ASSERT_EQ(scaled.height, 2 * factor);
        for (int y = 0; y < scaled.height; ++y)
            for (int x = 0; x < scaled.width; ++x)
                EXPECT_TRUE(sameColour(scaled.at(x, y), colours[(y / factor) * 2 + x / factor]))
                    << x << "," << y;
    }
    EXPECT_THROW(scaleImage(image, 0), std::invalid_argument);
}

}  // namespace
}  // namespace codon
