// The screen frame, the status panels and the renaming of the panels.
#include "evolution/screen_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/charset.h"
#include "machine/graphics_plane.h"
#include "machine/number_print.h"
#include "machine/text_screen.h"

namespace codon {
namespace {

// Columns first.. of a row for as many columns as the expected text is wide, in UTF-8.
std::string shownAt(const TextScreen& screen, int row, int column, const std::string& utf8) {
    // Shift-JIS bytes and screen columns agree one to one: a double-byte character takes two of
    // each. The UTF-8 length would be too large.
    const std::size_t width = sjis(utf8).size();
    return shiftJisToUtf8(screen.rowBytes(row).substr(column - 1, width));
}

void fillRow(TextScreen& screen, int row, char c) {
    // 79 characters from column 1 leave column 80 untouched, which is why the tests below expect
    // no X there.
    screen.locateText(row, 1);
    screen.printText(std::string(79, c), false);
}

TEST(Banners, HaveTheirExactWidthsAndTheProductName) {
    struct Case {
        const std::string& banner;
        std::size_t bytes;
    };
    for (const Case& c : {Case{titleBanner(), 80}, Case{quitBanner(), 52}}) {
        EXPECT_EQ(c.banner.size(), c.bytes);
        const std::string utf8 = shiftJisToUtf8(c.banner);
        EXPECT_NE(utf8.find("Codon Garden"), std::string::npos) << utf8;
        // These three bytes are U+FFFD, the replacement character that stands for bytes that could
        // not be decoded.
        EXPECT_EQ(utf8.find("\xEF\xBF\xBD"), std::string::npos) << "not clean Shift-JIS: " << utf8;
    }
    // The recording indicator overwrites columns 72-79 of the title bar.
    EXPECT_EQ(titleBanner().substr(71), std::string(9, ' '));
}

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen.clearScreen();
        // The parent's name comes before the gene's own: GOD goes to row 9 on the left, NUKL to
        // row 7 on the left and to row 9 on the right as the mutant's parent.
        drawScreenFrame(screen, plane, "GOD", "NUKL");
    }
    // Must stay declared before the screen, which is given its address. Members are built in this
    // order and destroyed in reverse.
    GraphicsPlane plane;
    TextScreen screen{&plane};
};

TEST_F(FrameTest, PlacesBannerLabelsAndNames) {
    struct Case {
        int row, column;
        std::string text;
    };
    // Labels with a blank are 13 columns wide, so names start at column 19 on the left and 71 on
    // the right.
    const std::vector<Case> cases = {
        {1, 1, shiftJisToUtf8(titleBanner())},
        {4, 6, "【基準遺伝子個体】"},
        {7, 6, "［遺伝子名］ NUKL"},
        {9, 6, "［親遺伝子］ GOD"},
        {11, 6, "［誕生世代］"},
        {13, 6, "［生 命 値］"},
        {4, 58, "【変異遺伝子個体】"},
        {7, 58, "［突然変異］ "},
        {9, 58, "［親遺伝子］ NUKL"},
        {11, 58, "［誕生世代］"},
        {13, 58, "［生 命 値］"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shownAt(screen, c.row, c.column, c.text), c.text)
            << "row " << c.row << " column " << c.column;
    }
    // The cells just before each label are blank: nothing is shifted.
    EXPECT_TRUE(screen.cell(4, 5).isBlank());
    EXPECT_TRUE(screen.cell(4, 57).isBlank());
    // Checks all 80 columns, because the trailing blanks of the banner must be reversed too for an
    // unbroken bar.
    for (int column = 1; column <= 80; ++column) {
        EXPECT_EQ(screen.cell(1, column).attribute, attribute::reverseWhite) << column;
    }
    EXPECT_EQ(screen.cell(7, 6).attribute, attribute::normalWhite);
    // The frame is drawn on both pages and the title in reverse, so these lines check that colour
    // and pages are back at their normal values for whatever draws next.
    EXPECT_EQ(screen.textColour(), attribute::normalWhite);
    EXPECT_EQ(plane.activePage(), 0);
    EXPECT_EQ(plane.visiblePage(), 0);
}

TEST_F(FrameTest, DrawsTheFrameOnBothPagesAndOneUnderlinePerPage) {
    struct Case {
        int x, y;
        int page0, page1;
        const char* what;
    };
    // The left underline covers x 46 to 175 and y 64 to 65. The right one lies 416 pixels further,
    // 8 for each of the 52 columns between the panels. As each page has just one of them,
    // switching the visible page moves the underline from one panel to the other.
    const std::vector<Case> cases = {
        {46, 64, 4, 0, "left underline, first pixel"},
        {175, 65, 4, 0, "left underline, last pixel"},
        {45, 64, 0, 0, "left of the left underline"},
        {176, 65, 0, 0, "right of the left underline"},
        {100, 66, 0, 0, "below the left underline"},
        {100, 63, 0, 0, "above the left underline"},
        {462, 64, 0, 4, "right underline, first pixel"},
        {591, 65, 0, 4, "right underline, last pixel"},
        {461, 65, 0, 0, "left of the right underline"},
        {592, 64, 0, 0, "right of the right underline"},
        {219, 29, 7, 7, "frame, top left"},
        {421, 231, 7, 7, "frame, bottom right"},
        {320, 29, 7, 7, "frame, top edge"},
        {219, 130, 7, 7, "frame, left edge"},
        {220, 30, 0, 0, "viewport corner, inside the frame"},
        {218, 29, 0, 0, "outside the frame"},
        {422, 231, 0, 0, "outside the frame"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plane.pixel(0, c.x, c.y), c.page0) << c.what << " on page 0";
        EXPECT_EQ(plane.pixel(1, c.x, c.y), c.page1) << c.what << " on page 1";
    }
    // The table above samples the frame; here all of its edge pixels are visited. The checks are
    // fatal so that a missing edge gives one failure and not hundreds.
    for (int page = 0; page < 2; ++page) {
        for (int y = 29; y <= 231; ++y) {
            ASSERT_EQ(plane.pixel(page, 219, y), 7) << page << " " << y;
            ASSERT_EQ(plane.pixel(page, 421, y), 7) << page << " " << y;
        }
        for (int x = 219; x <= 421; ++x) {
            ASSERT_EQ(plane.pixel(page, x, 29), 7) << page << " " << x;
            ASSERT_EQ(plane.pixel(page, x, 231), 7) << page << " " << x;
        }
    }
}

TEST_F(FrameTest, LongNamesContinueOnTheNextRow) {
    // The name starts at column 19, so 80 - 18 = 62 letters fit and 63 is the shortest length that
    // runs over.
    const std::string longName(63, 'N');
    TextScreen fresh(&plane);
    drawScreenFrame(fresh, plane, "GOD", longName);
    // Columns 19 to 80 hold 62 letters (the right panel's label is printed over some of them
    // afterwards); the 63rd goes to row 8.
    EXPECT_EQ(fresh.rowBytes(7).substr(18, 39), std::string(39, 'N'));
    EXPECT_EQ(fresh.rowBytes(7).substr(70), std::string(10, 'N'));
    EXPECT_EQ(fresh.rowBytes(8).substr(0, 2), "N ");
}

class StatusTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With X in place of blanks, a cell that was overwritten with a blank can be told from one
        // that was never touched.
        for (int row : {11, 13, 14}) fillRow(screen, row, 'X');
    }
    std::string bytes(int row, int first, int last) const {
        return screen.rowBytes(row).substr(first - 1, last - first + 1);
    }
    GraphicsPlane plane;
    TextScreen screen{&plane};
};

TEST_F(StatusTest, PrintsValuesAndBlanksWhatFollows) {
    struct Span {
        int row, first, last;
        std::string bytes;
    };
    struct Case {
        int side;
        std::int32_t generation;
        float lifeValue;
        std::vector<Span> spans;
    };
    // A number has a blank or a minus before it and a blank after it. Only the life value is
    // followed by 11 more blanks, which on the right run over the row's end: " 4096 " takes
    // columns 70 to 75, five blanks fill up to 80, and six go to row 14.
    const std::vector<Case> cases = {
        {0,
         5,
         34.0f,
         {{11, 18, 20, " 5 "},
          {11, 21, 21, "X"},
          {13, 18, 21, " 34 "},
          {13, 22, 32, std::string(11, ' ')},
          {13, 33, 33, "X"}}},
        {1,
         101,
         4096.0f,
         {{11, 70, 74, " 101 "},
          {11, 75, 75, "X"},
          {13, 70, 75, " 4096 "},
          {13, 76, 79, "    "},
          {14, 1, 6, "      "},
          {14, 7, 7, "X"}}},
        {1,
         7,
         0.0f,
         {{13, 70, 72, " 0 "}, {13, 73, 79, std::string(7, ' ')}, {14, 1, 3, "   "}, {14, 4, 4, "X"}}},
        {0, -3, 7584.0f, {{11, 18, 20, "-3 "}, {13, 18, 23, " 7584 "}}},
    };
    for (const Case& c : cases) {
        // Puts the X back over what the case before has printed.
        SetUp();
        showStatus(screen, c.side, c.generation, c.lifeValue);
        for (const Span& s : c.spans) {
            EXPECT_EQ(bytes(s.row, s.first, s.last), s.bytes)
                << "side " << c.side << " life " << c.lifeValue << " row " << s.row << " from " << s.first;
        }
    }
}

TEST_F(StatusTest, ShorterValueLeavesNoTraceOfALongerOne) {
    showStatus(screen, 0, 5, 4096.0f);
    showStatus(screen, 0, 6, 34.0f);
    // " 4096 " covered columns 18 to 23. " 34 " and its 11 blanks cover 18 to 32, so the longer
    // number is gone completely.
    EXPECT_EQ(bytes(13, 18, 32), " 34 " + std::string(11, ' '));
    EXPECT_EQ(bytes(11, 18, 20), " 6 ");
}

TEST_F(StatusTest, RightPanelLeavesTheCursorOnRow14) {
    showStatus(screen, 1, 9, 4096.0f);
    EXPECT_EQ(screen.cursorRow(), 14);
    // Five of the 11 blanks end row 13 and six stand on row 14, so the cursor is at column 7.
    EXPECT_EQ(screen.cursorColumn(), 7);
}

// The generation is printed without blanks behind it, so a smaller one would leave old digits
// standing. In " 74010 " the number takes columns 18 to 24; after " 7 " those up to 24 must be
// blank and the X in 25 untouched.
TEST_F(StatusTest, ABranchsShorterGenerationBlanksTheLongerOneFirst) {
    struct Case {
        int side;
        std::int32_t shown, next;
        int row, first, last;  // where the field ends up, the next number printed
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {0, 74010, 7, 11, 18, 25, " 7     X"},
        {1, 74010, 7, 11, 70, 77, " 7     X"},
        // Of the same width or wider, the number covers the old one and nothing is blanked.
        {0, 74010, 12345, 11, 18, 25, " 12345 X"},
        {0, 7, 74010, 11, 18, 25, " 74010 X"},
        {0, -5, 3, 11, 18, 21, " 3 X"},
        // On the right the longest number reaches column 80, its trailing blank row 12.
        {1, 1234567890, 8, 11, 70, 80, " 8" + std::string(9, ' ')},
        {1, -1234567890, 8, 11, 70, 80, " 8" + std::string(9, ' ')},
    };
    for (const Case& c : cases) {
        SetUp();
        // SetUp leaves row 12 empty. It is filled here so that the check of column 4 below can see
        // blanking that goes too far.
        fillRow(screen, 12, 'X');
        showStatus(screen, c.side, c.shown, 100.0f);
        // Called between the two prints, while the old number is still on the screen; it is told
        // just the number that comes next.
        blankGenerationIfNarrower(screen, c.side, c.next);
        showStatus(screen, c.side, c.next, 100.0f);
        EXPECT_EQ(bytes(c.row, c.first, c.last), c.bytes)
            << "side " << c.side << ", " << c.shown << " then " << c.next;
        EXPECT_EQ(bytes(12, 4, 4), "X") << "nothing past the old number is blanked";
    }
}

// numberPrintText is the standard here, and lifeValueText must give the same text for any value
// tried.
TEST(LifeValueText, IsThePrintedFormOfEverySingle) {
    std::vector<float> values;
    // Every life value there can be, and whole numbers well past them up to the last that
    // prints without an exponent.
    for (int v = 0; v <= 7584; ++v) values.push_back(static_cast<float>(v));
    // Too many to try them all, so steps of 9973 sample the range up to ten million.
    for (int v = 7585; v < 10000000; v += 9973) values.push_back(static_cast<float>(v));
    // These straddle the change from 7 digits to 8. 16777216 is 2 to the 24th, up to which a float
    // holds each whole number exactly.
    for (float v : {9999999.0f, 10000000.0f, 12345678.0f, 16777216.0f}) values.push_back(v);
    // Values that are not whole or not positive take the general form.
    for (float v : {-0.0f, -1.0f, -4096.0f, 0.5f, 12.5f, 4095.75f, 1.0e-7f, 3.0e38f}) values.push_back(v);
    // Negative zero is among the values: it compares equal to 0 although its sign is set, so a
    // test for whole and non-negative numbers could treat it as plain 0.
    for (float v : values) EXPECT_EQ(lifeValueText(v), numberPrintText(v)) << v;
}

TEST(ShowNames, ShorterNamesBlankTheFormerOnes) {
    GraphicsPlane plane;
    TextScreen screen(&plane);
    drawScreenFrame(screen, plane, "ANCESTOR", "LONGNAME");
    // The new gene name and parent come first, then the two former ones, whose lengths tell how
    // much has to be blanked. This is what a save does: the old name LONGNAME becomes the parent.
    showNames(screen, "Y", "LONGNAME", "LONGNAME", "ANCESTOR");
    struct Case {
        int row, column;
        std::string labelUtf8, name;
    };
    const std::vector<Case> cases = {
        {7, 6, "［遺伝子名］ ", "Y"},
        {9, 6, "［親遺伝子］ ", "LONGNAME"},
        {9, 58, "［親遺伝子］ ", "Y"},
    };
    for (const Case& c : cases) {
        // The label, the name, and blanks where the former name ended, up to column 30.
        std::string expected = sjis(c.labelUtf8) + c.name;
        // 22 columns are the 13 of the label, the 8 of the longest former name and one more. For Y
        // that means 8 blanks behind the letter.
        expected.append(22 - expected.size(), ' ');
        EXPECT_EQ(screen.rowBytes(c.row).substr(c.column - 1, 22), expected) << c.row << " " << c.column;
    }
}

}  // namespace
}  // namespace codon
