// Composition of the shown screen: the visible page under the text layer, with reverse video,
// blinking, double-byte characters and the box for codes with no glyph.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/charset.h"
#include "display/font.h"
#include "display/screen_image.h"
#include "machine/graphics_plane.h"
#include "machine/text_screen.h"

namespace codon {

// Draws on a graphics plane, prints on the text screen above it and compares single pixels of the
// composed picture with colours worked out by hand. The fixture holds one plane and one screen and
// turns one-based text cells into pixel positions. Most checks go through expectCellArea, which
// needs a glyph and the two colours expected for its set and unset pixels. Drawing goes to the
// active page while composition shows the visible one, so tests that use both pages select them
// explicitly.
bool operator==(const Rgb& a, const Rgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
// The test library finds this by the argument's namespace, so it must stay in the namespace of
// Rgb. The int casts make the channels print as numbers and not as characters.
void PrintTo(const Rgb& c, std::ostream* os) {
    *os << "rgb(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}

namespace {

const Rgb black{0, 0, 0};
const Rgb blue{0, 0, 255};
const Rgb green{0, 255, 0};
const Rgb red{255, 0, 0};
const Rgb yellow{255, 255, 0};
const Rgb white{255, 255, 255};

TEST(ScreenPalette, ColourCodesAreFullIntensityPrimaries) {
    // Bit 0 of a code is blue, bit 1 green and bit 2 red: code 3 is blue and green, 5 is blue and
    // red.
    const std::vector<Rgb> expected = {
        {0, 0, 0},   {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
        {255, 0, 0}, {255, 0, 255}, {255, 255, 0}, {255, 255, 255},
    };
    ASSERT_EQ(screenPalette().size(), expected.size());
    for (std::size_t code = 0; code < expected.size(); ++code) {
        EXPECT_EQ(screenPalette()[code], expected[code]) << "colour code " << code;
    }
}

class ComposeScreen : public ::testing::Test {
protected:
    ComposeScreen() : screen(&plane) {}

    // Cells are 8 by 16 pixels and counted from 1, so row 5, column 10 begins at x 72, y 64.
    static int cellLeft(int column) { return (column - 1) * 8; }
    static int cellTop(int row) { return (row - 1) * 16; }

    // Fills go to the active page, so the wanted page is made active for the fill and the old one
    // put back, with the visible page unchanged throughout. The corners are inclusive, hence the -
    // 1 and the + 15: one cell at row 5, column 10 covers x 72 to 79 and y 64 to 79.
    void paintCells(int page, int row, int column, int cells, int colour) {
        const int active = plane.activePage();
        const int visible = plane.visiblePage();
        plane.selectPages(page, visible);
        plane.fillDeviceRect({cellLeft(column), cellTop(row), cellLeft(column + cells) - 1,
                              cellTop(row) + 15},
                             colour);
        plane.selectPages(active, visible);
    }

    // Codes 0 to 7 are plain colours; adding 8 reverses the cell and adding 16 makes it blink.
    void print(int row, int column, int attributeCode, const std::string& bytes) {
        screen.locateText(row, column);
        screen.setTextColour(attributeCode);
        screen.printText(bytes, false);
    }

    // What a cell area should show: glyph pixels in one colour, the rest in another.
    static void expectCellArea(const RgbImage& image, int left, int top, const Glyph& glyph, Rgb ink,
                               Rgb paper) {
        // A failed ASSERT leaves only this helper, so one wrong pixel is reported for an area and
        // the calling test goes on.
        for (int y = 0; y < Glyph::height; ++y)
            for (int x = 0; x < glyph.width; ++x)
                ASSERT_EQ(image.at(left + x, top + y), glyph.isSet(x, y) ? ink : paper)
                    << "at glyph pixel " << x << "," << y;
    }

    // Declared before the screen, which is given its address in the constructor; members are built
    // in this order.
    GraphicsPlane plane;
    TextScreen screen;
};

TEST_F(ComposeScreen, ShowsTheVisiblePageOnly) {
    plane.selectPages(0, 0);
    plane.fillDeviceRect({0, 0, 639, 399}, 2);
    plane.selectPages(1, 1);
    plane.fillDeviceRect({0, 0, 639, 399}, 4);
    // A single pixel in the far corner shows that the last column and row are composed too.
    plane.fillDeviceRect({639, 399, 639, 399}, 6);

    const RgbImage shown = composeScreen(screen, plane, true);
    ASSERT_EQ(shown.width, 640);
    ASSERT_EQ(shown.height, 400);
    EXPECT_EQ(shown.at(0, 0), red);
    EXPECT_EQ(shown.at(320, 200), red);
    EXPECT_EQ(shown.at(639, 399), yellow);

    plane.selectPages(1, 0);
    EXPECT_EQ(composeScreen(screen, plane, true).at(320, 200), green);
}

TEST_F(ComposeScreen, BlankCellShowsTheGraphicsBeneath) {
    // Half the cell red, half blue: the blank cell must not cover either.
    paintCells(0, 5, 10, 1, 1);
    // Covers the left 4 of the 8 pixels, on the active page that paintCells has put back.
    plane.fillDeviceRect({cellLeft(10), cellTop(5), cellLeft(10) + 3, cellTop(5) + 15}, 4);
    print(5, 10, 7, " ");

    const RgbImage shown = composeScreen(screen, plane, true);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(shown.at(cellLeft(10) + x, cellTop(5) + y), x < 4 ? red : blue);
}

TEST_F(ComposeScreen, ReverseBlankCellIsFilledWithItsColour) {
    paintCells(0, 1, 1, 80, 1);
    print(1, 1, 12, "  ");  // reverse red

    const RgbImage shown = composeScreen(screen, plane, true);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) EXPECT_EQ(shown.at(x, y), red);
        // Two blanks cover x 0 to 15, so the first pixel after them must still show the graphics.
        EXPECT_EQ(shown.at(16, y), blue);
    }
}

// One attribute code in one blink phase, with the colours expected for the glyph's set and unset
// pixels.
struct AttributeCase {
    const char* name;
    int attributeCode;
    bool blinkLit;
    Rgb ink;
    Rgb paper;
};

// Code 23 is 16 + 7 and 31 is 16 + 8 + 7. In the dark phase the whole cell vanishes, reversed or
// not, so ink and paper are both the blue beneath. Black ink is drawn like any other colour and
// does not let the graphics through.
TEST_F(ComposeScreen, AttributesDecideInkAndPaperOfACharacter) {
    // The graphics beneath every cell is blue.
    const std::vector<AttributeCase> cases = {
        {"plain yellow", 6, true, yellow, blue},
        {"plain cells ignore the blink phase", 6, false, yellow, blue},
        {"plain black ink", 0, true, black, blue},
        {"reverse white", 15, true, black, white},
        {"reverse green", 10, true, black, green},
        {"blinking white, lit", 23, true, white, blue},
        {"blinking white, dark", 23, false, blue, blue},
        {"reverse blinking white, lit", 31, true, black, white},
        {"reverse blinking white, dark", 31, false, blue, blue},
    };
    const Glyph letter = *findSingleByteGlyph('A');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh plane and screen for each case, so that no earlier character or colour is left
        // over.
        GraphicsPlane casePlane;
        TextScreen caseScreen(&casePlane);
        casePlane.fillDeviceRect({0, 0, 639, 399}, 1);
        caseScreen.locateText(3, 7);
        caseScreen.setTextColour(c.attributeCode);
        caseScreen.printText("A", false);
        const RgbImage shown = composeScreen(caseScreen, casePlane, c.blinkLit);
        expectCellArea(shown, cellLeft(7), cellTop(3), letter, c.ink, c.paper);
    }
}

TEST_F(ComposeScreen, DoubleByteCharacterSpansTwoCellsWithOneWideGlyph) {
    const std::string inheritance = sjis("遺");
    const Glyph wide = *findDoubleByteGlyph(inheritance[0], inheritance[1]);
    paintCells(0, 4, 5, 4, 2);
    print(4, 5, 7, inheritance);
    print(4, 7, 14, inheritance);  // reverse yellow

    const RgbImage shown = composeScreen(screen, plane, true);
    expectCellArea(shown, cellLeft(5), cellTop(4), wide, white, green);
    expectCellArea(shown, cellLeft(7), cellTop(4), wide, black, yellow);
}

TEST_F(ComposeScreen, CodesWithoutGlyphShowAsBoxes) {
    struct BoxCase {
        const char* what;
        std::string bytes;
        int width;
    };
    const std::vector<BoxCase> cases = {
        {"a control byte", "\x01", 8},
        {"DEL", "\x7F", 8},
        {"a byte outside the code page", "\xFD", 8},
        {"an unassigned double-byte code", "\x85\x40", 16},
        {"a user-defined character", "\xF0\x40", 16},
    };
    // Each character is followed by one empty cell, which puts the five at columns 1, 3, 5, 7 and
    // 10. The checking loop below must step in the same way.
    int column = 1;
    for (const auto& c : cases) {
        print(8, column, 6, c.bytes);
        column += c.width / 8 + 1;
    }
    const RgbImage shown = composeScreen(screen, plane, true);
    column = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectCellArea(shown, cellLeft(column), cellTop(8), missingGlyph(c.width), yellow, black);
        column += c.width / 8 + 1;
    }
}

TEST_F(ComposeScreen, TextLooksTheSameOverEitherPage) {
    // Page 1 is filled with red while page 0 stays visible and black.
    plane.selectPages(1, 0);
    plane.fillDeviceRect({0, 0, 639, 399}, 4);
    print(1, 1, 15, sjis("【基準遺伝子個体】"));
    print(2, 1, 7, sjis("記録中"));

    const RgbImage onPage0 = composeScreen(screen, plane, true);
    plane.selectPages(1, 1);
    const RgbImage onPage1 = composeScreen(screen, plane, true);
    // The reverse-video label hides either page; row 2's glyph pixels are white on either page.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 18 * 8; ++x) ASSERT_EQ(onPage0.at(x, y), onPage1.at(x, y)) << x << "," << y;
    // The label's 9 characters take 18 cells, or 144 pixels, so x 144 is the first pixel where the
    // pages differ.
    EXPECT_EQ(onPage0.at(18 * 8, 0), black);
    EXPECT_EQ(onPage1.at(18 * 8, 0), red);
    int inkPixels = 0;
    for (int y = 16; y < 32; ++y)
        for (int x = 0; x < 48; ++x) {
            const bool ink = onPage0.at(x, y) == white;
            EXPECT_EQ(ink, onPage1.at(x, y) == white) << x << "," << y;
            inkPixels += ink;
        }
    // Without this, a row with no text at all would pass, as neither page has any white of its
    // own.
    EXPECT_GT(inkPixels, 0);
}

}  // namespace
}  // namespace codon
