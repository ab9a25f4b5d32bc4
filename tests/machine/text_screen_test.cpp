// The text screen model: placement, the waiting cursor, double-byte characters kept whole,
// scrolling of the text window and the blanking operations.
#include "machine/text_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/graphics_plane.h"

namespace codon {
namespace {

// Two double-byte characters, written as bytes so that the tests show what lands in the cells.
const std::string kanjiA = "\x8A\xBF";  // 漢
const std::string kanjiB = "\x8E\x9A";  // 字

std::string columns(const TextScreen& screen, int row, int first, int last) {
    return screen.rowBytes(row).substr(static_cast<std::size_t>(first - 1),
                                       static_cast<std::size_t>(last - first + 1));
}

// Every half has its partner beside it, carrying the same two bytes.
::testing::AssertionResult pairsWhole(const TextScreen& screen, int row) {
    // Walks the row by characters: a good pair is stepped over as one, so a trail half that the
    // loop itself reaches has lost its lead. The first fault ends the walk and names its column.
    for (int column = 1; column <= TextScreen::columnCount; ++column) {
        const TextCell& c = screen.cell(row, column);
        if (c.kind == CellKind::leadHalf) {
            // Column 81 has no cell, so this must be ruled out before the next cell is looked at.
            if (column == TextScreen::columnCount)
                return ::testing::AssertionFailure() << "lead half at column 80";
            const TextCell& next = screen.cell(row, column + 1);
            if (next.kind != CellKind::trailHalf || next.byte != c.byte || next.trailByte != c.trailByte) {
                return ::testing::AssertionFailure()
                       << "lead half at column " << column << " has no trail half";
            }
            ++column;
        } else if (c.kind == CellKind::trailHalf) {
            return ::testing::AssertionFailure() << "lone trail half at column " << column;
        }
    }
    return ::testing::AssertionSuccess();
}

// A column of 81 is a valid expectation: the cursor waits there after a row has been filled.
void expectCursor(const TextScreen& screen, int row, int column) {
    EXPECT_EQ(screen.cursorRow(), row);
    EXPECT_EQ(screen.cursorColumn(), column);
}

TEST(TextScreen, StartsBlankWithTheCursorHome) {
    TextScreen screen;
    expectCursor(screen, 1, 1);
    EXPECT_EQ(screen.textColour(), attribute::normalWhite);
    EXPECT_EQ(screen.windowTop(), 1);
    EXPECT_EQ(screen.windowBottom(), 25);
    for (int row = 1; row <= TextScreen::rowCount; ++row)
        EXPECT_EQ(screen.rowBytes(row), std::string(80, ' '));
}

TEST(TextScreen, WritesAtTheCursorInTheCurrentAttribute) {
    TextScreen screen;
    screen.locateText(3, 10);
    screen.setTextColour(attribute::reverseWhite);
    screen.printText("AB", false);
    EXPECT_EQ(columns(screen, 3, 9, 12), " AB ");
    EXPECT_EQ(screen.cell(3, 10).attribute, attribute::reverseWhite);
    EXPECT_EQ(screen.cell(3, 11).attribute, attribute::reverseWhite);
    EXPECT_EQ(screen.cell(3, 12).attribute, attribute::normalWhite);
    expectCursor(screen, 3, 12);
    screen.printText("", true);
    expectCursor(screen, 4, 1);
}

TEST(TextScreen, ControlBytesAndALoneLeadByteTakeOneColumnEach) {
    TextScreen screen;
    // Carriage return and line feed are stored as cells and do not move to another row. The lead
    // byte is last, so it has no trail byte and stays a single cell: 5 bytes put the cursor on
    // column 6.
    screen.printText(std::string("\x01\x1B\x0D\x0A", 4) + "\x8A", false);
    expectCursor(screen, 1, 6);
    const std::vector<std::uint8_t> expected = {0x01, 0x1B, 0x0D, 0x0A, 0x8A};
    for (int column = 1; column <= 5; ++column) {
        EXPECT_EQ(screen.cell(1, column).kind, CellKind::single) << column;
        EXPECT_EQ(screen.cell(1, column).byte, expected[column - 1]) << column;
    }
}

// Filling column 80 does not wrap yet; the move to the next row happens only when another
// character comes. Text that ends exactly at the edge thus causes no early scroll.
TEST(TextScreen, CursorWaitsPastColumn80) {
    TextScreen screen;
    screen.locateText(5, 79);
    screen.printText("XY", false);
    EXPECT_EQ(columns(screen, 5, 79, 80), "XY");
    expectCursor(screen, 5, 81);
    screen.printText("Z", false);
    EXPECT_EQ(columns(screen, 6, 1, 2), "Z ");
    expectCursor(screen, 6, 2);
}

// The line end uses up the waiting wrap: from (5, 81) it goes to (6, 1). Counting the wrap and the
// line end separately would leave row 6 empty and put Z on row 7.
TEST(TextScreen, LineEndWhileWaitingMovesOneRowOnly) {
    TextScreen screen;
    screen.locateText(5, 79);
    screen.printText("XY", true);
    expectCursor(screen, 6, 1);
    screen.printText("Z", false);
    EXPECT_EQ(columns(screen, 6, 1, 1), "Z");
    EXPECT_EQ(screen.rowBytes(7), std::string(80, ' '));
}

TEST(TextScreen, LongTextWrapsRowAfterRow) {
    TextScreen screen;
    screen.locateText(2, 1);
    std::string text;
    // 170 letters fill two rows and 10 cells of a third. As 80 is not a multiple of 26, the rows
    // start with different letters, so swapped rows would show.
    for (int i = 0; i < 170; ++i) text += static_cast<char>('a' + i % 26);
    screen.printText(text, false);
    EXPECT_EQ(screen.rowBytes(2) + screen.rowBytes(3) + columns(screen, 4, 1, 10), text);
    expectCursor(screen, 4, 11);
}

// A Q is printed into column 80 first, so that a skipped cell can be told from a blanked one.
TEST(TextScreen, DoubleByteCharacterAtColumn80MovesWhole) {
    TextScreen screen;
    screen.locateText(5, 80);
    screen.printText("Q", false);
    screen.locateText(5, 80);
    screen.printText(kanjiA, false);
    EXPECT_EQ(columns(screen, 5, 80, 80), "Q");  // left as it was
    EXPECT_EQ(screen.cell(5, 80).kind, CellKind::single);
    EXPECT_EQ(columns(screen, 6, 1, 2), kanjiA);
    EXPECT_EQ(screen.cell(6, 1).kind, CellKind::leadHalf);
    EXPECT_EQ(screen.cell(6, 2).kind, CellKind::trailHalf);
    expectCursor(screen, 6, 3);
}

TEST(TextScreen, DoubleByteCharacterAtColumn79FillsTheRow) {
    TextScreen screen;
    screen.locateText(5, 79);
    screen.printText(kanjiA, false);
    EXPECT_EQ(columns(screen, 5, 79, 80), kanjiA);
    expectCursor(screen, 5, 81);
    EXPECT_TRUE(pairsWhole(screen, 5));
}

TEST(TextScreen, BothHalvesCarryBothBytes) {
    TextScreen screen;
    screen.printText(kanjiA, false);
    for (int column : {1, 2}) {
        EXPECT_EQ(screen.cell(1, column).byte, 0x8A) << column;
        EXPECT_EQ(screen.cell(1, column).trailByte, 0xBF) << column;
    }
}

// For the double over a trail and a lead half, kanjiA goes to columns 11 and 12. Column 10 loses
// its partner and column 13 too, so both become blank, and columns 9 to 15 read two blanks,
// kanjiA, three blanks.
TEST(TextScreen, OverwritingHalfADoubleByteCharacterBlanksTheOtherHalf) {
    struct Case {
        const char* name;
        int column;
        std::string text;
        std::string expected;  // columns 9 to 15 afterwards
    };
    // Before each case: columns 10-11 hold kanjiA and 12-13 kanjiB, the rest blank.
    const std::vector<Case> cases = {
        {"single over a lead half", 10, "x", " x " + kanjiB + "  "},
        {"single over a trail half", 11, "x", "  x" + kanjiB + "  "},
        {"double over a trail half and a lead half", 11, kanjiA, "  " + kanjiA + "   "},
        {"double from the blank before", 9, kanjiB, kanjiB + " " + kanjiB + "  "},
        {"double exactly over a double", 12, kanjiA, " " + kanjiA + kanjiA + "  "},
        {"singles over both halves", 11, "xy", "  xy   "},
    };
    for (const Case& c : cases) {
        TextScreen screen;
        screen.locateText(3, 10);
        screen.printText(kanjiA + kanjiB, false);
        screen.locateText(3, c.column);
        screen.printText(c.text, false);
        EXPECT_EQ(columns(screen, 3, 9, 15), c.expected) << c.name;
        EXPECT_TRUE(pairsWhole(screen, 3)) << c.name;
    }
}

TEST(TextScreen, BlanksLeftByOverwritingHaveTheNormalAttribute) {
    TextScreen screen;
    screen.setTextColour(4 + attribute::reverseBit);
    screen.printText(kanjiA, false);
    screen.setTextColour(2);
    screen.locateText(1, 2);
    screen.printText("x", false);
    EXPECT_TRUE(screen.cell(1, 1).isBlank());
    // The blanked half takes neither the old colour 4 in reverse nor the current colour 2.
    EXPECT_EQ(screen.cell(1, 1).attribute, attribute::normalWhite);
    EXPECT_EQ(screen.cell(1, 2).attribute, 2);
}

// Ten lines end on ten rows, and only the tenth line end, on row 25, scrolls. L16 leaves the
// window and row 16 then shows L17 with attribute 17 % 8 = 1, so attributes move with their cells.
TEST(TextScreen, LineEndOnTheWindowsBottomRowScrollsOnlyTheWindow) {
    TextScreen screen;
    screen.locateText(15, 1);
    screen.printText("above the window", false);
    screen.setTextWindow(16, 25);
    expectCursor(screen, 16, 1);
    for (int row = 16; row <= 25; ++row) {
        screen.setTextColour(row % 8);
        screen.printText("L" + std::to_string(row) + kanjiA + "x" + kanjiB, true);
    }
    expectCursor(screen, 25, 1);
    EXPECT_EQ(columns(screen, 15, 1, 16), "above the window");
    for (int row = 16; row <= 24; ++row) {
        const int from = row + 1;
        EXPECT_EQ(columns(screen, row, 1, 8), "L" + std::to_string(from) + kanjiA + "x" + kanjiB) << row;
        EXPECT_EQ(screen.cell(row, 4).kind, CellKind::leadHalf) << row;
        EXPECT_EQ(screen.cell(row, 4).attribute, from % 8) << row;
        EXPECT_TRUE(pairsWhole(screen, row)) << row;
    }
    EXPECT_EQ(screen.rowBytes(25), std::string(80, ' '));
    EXPECT_EQ(screen.cell(25, 4).attribute, attribute::normalWhite);
}

// The double-byte character has to wrap from column 81 of the bottom row, so the window scrolls
// first: AB goes up to row 24 and the character lands on row 25 again.
TEST(TextScreen, WrapOnTheWindowsBottomRowScrolls) {
    TextScreen screen;
    screen.setTextWindow(16, 25);
    screen.locateText(25, 79);
    screen.printText("AB" + kanjiA, false);
    EXPECT_EQ(columns(screen, 24, 79, 80), "AB");
    EXPECT_EQ(columns(screen, 25, 1, 3), kanjiA + " ");
    expectCursor(screen, 25, 3);
}

// The wrap comes from column 80, one cell before the edge, so that cell stays blank and is carried
// up to row 24 with the rest of the row.
TEST(TextScreen, DoubleByteCharacterAtColumn80OfTheBottomRowScrollsIt) {
    TextScreen screen;
    screen.setTextWindow(16, 25);
    screen.locateText(25, 1);
    screen.printText("first", false);
    screen.locateText(25, 80);
    screen.printText(kanjiB, false);
    EXPECT_EQ(columns(screen, 24, 1, 5), "first");
    EXPECT_EQ(columns(screen, 24, 80, 80), " ");
    EXPECT_EQ(columns(screen, 25, 1, 2), kanjiB);
    EXPECT_TRUE(pairsWhole(screen, 25));
}

// With top and bottom the same there is no row to copy from, so scrolling only blanks row 10; row
// 9 above must not receive the text.
TEST(TextScreen, OneRowWindowScrollsIntoItself) {
    TextScreen screen;
    screen.locateText(9, 1);
    screen.printText("nine", false);
    screen.setTextWindow(10, 10);
    screen.printText("gone", true);
    expectCursor(screen, 10, 1);
    EXPECT_EQ(screen.rowBytes(10), std::string(80, ' '));
    EXPECT_EQ(columns(screen, 9, 1, 4), "nine");
}

// Row 25 lies below the window here. A line end goes back to column 1 of the same row and a wrap
// does the same, so C lands in column 1 while the earlier text stays in place and rows 16 to 24
// don't move.
TEST(TextScreen, Row25OutsideTheWindowNeverScrolls) {
    TextScreen screen;
    screen.setTextWindow(16, 24);
    for (int row = 16; row <= 24; ++row) {
        screen.locateText(row, 1);
        screen.printText("row" + std::to_string(row), false);
    }
    screen.locateText(25, 70);
    screen.printText("end", true);
    expectCursor(screen, 25, 1);
    screen.locateText(25, 79);
    screen.printText("ABC", false);
    expectCursor(screen, 25, 2);
    EXPECT_EQ(columns(screen, 25, 1, 1), "C");
    EXPECT_EQ(columns(screen, 25, 70, 80), "end      AB");
    for (int row = 16; row <= 24; ++row)
        EXPECT_EQ(columns(screen, row, 1, 5), "row" + std::to_string(row)) << row;
}

TEST(TextScreen, LineEndAboveTheWindowMovesDownWithoutScrolling) {
    TextScreen screen;
    screen.setTextWindow(16, 25);
    screen.locateText(16, 1);
    screen.printText("window", false);
    screen.locateText(7, 71);
    screen.printText("label", true);
    expectCursor(screen, 8, 1);
    EXPECT_EQ(columns(screen, 16, 1, 6), "window");
}

// Both cells of the pair hold both bytes, yet the row gives 1 + 2 + 1 + 76 = 80 bytes and not 82.
TEST(TextScreen, RowBytesGivesEachDoubleByteCharacterOnce) {
    TextScreen screen;
    screen.printText("A" + kanjiA + "B", false);
    EXPECT_EQ(screen.rowBytes(1), "A" + kanjiA + "B" + std::string(76, ' '));
    EXPECT_EQ(screen.rowBytes(1).size(), 80u);
}

// Column 81 is limited to 80, so placing the cursor can't produce the waiting state, which
// printing up to the edge does.
TEST(TextScreen, LocateTextClampsToTheScreen) {
    struct Case {
        int row, column, expectedRow, expectedColumn;
    };
    const std::vector<Case> cases = {
        {0, 0, 1, 1}, {-7, 40, 1, 40}, {26, 81, 25, 80}, {12, 1000, 12, 80}, {25, 80, 25, 80},
    };
    for (const Case& c : cases) {
        TextScreen screen;
        screen.locateText(c.row, c.column);
        EXPECT_EQ(screen.cursorRow(), c.expectedRow) << c.row << "," << c.column;
        EXPECT_EQ(screen.cursorColumn(), c.expectedColumn) << c.row << "," << c.column;
        screen.printText(std::string(200, 'x'), true);  // must stay inside the cells
    }
}

TEST(TextScreen, SetTextWindowKeepsItsRowsInOrder) {
    struct Case {
        int top, bottom, expectedTop, expectedBottom;
    };
    // Rows are limited to 1 to 25, and with top 20 and bottom 10 the top wins and the bottom is
    // raised to it, giving a window of one row. The two are not swapped, unlike the corners of a
    // view on the graphics plane.
    const std::vector<Case> cases = {
        {16, 25, 16, 25},
        {1, 25, 1, 25},
        {0, 30, 1, 25},
        {20, 10, 20, 20},
    };
    for (const Case& c : cases) {
        TextScreen screen;
        screen.locateText(5, 5);
        screen.setTextWindow(c.top, c.bottom);
        EXPECT_EQ(screen.windowTop(), c.expectedTop) << c.top << "-" << c.bottom;
        EXPECT_EQ(screen.windowBottom(), c.expectedBottom) << c.top << "-" << c.bottom;
        expectCursor(screen, c.expectedTop, 1);
    }
}

// Rows 1 to 25 filled with reverse text, for the clearing tests.
void fillScreen(TextScreen& screen) {
    // The letter is 'a' + row % 26, so rows 1 to 25 get b to z, all different. Placing the cursor
    // for each row avoids line ends, so row 25 doesn't scroll; the cursor is left waiting at
    // column 81 and the reverse attribute stays current for the caller.
    screen.setTextColour(attribute::reverseWhite);
    for (int row = 1; row <= TextScreen::rowCount; ++row) {
        screen.locateText(row, 1);
        screen.printText(std::string(80, 'a' + row % 26), false);
    }
}

TEST(TextScreen, ClearTextWindowBlanksOnlyTheWindowRows) {
    TextScreen screen;
    fillScreen(screen);
    screen.setTextWindow(16, 25);
    screen.locateText(20, 30);
    screen.clearTextWindow();
    expectCursor(screen, 16, 1);
    for (int row = 1; row <= 15; ++row)
        EXPECT_EQ(screen.rowBytes(row), std::string(80, 'a' + row % 26)) << row;
    for (int row = 16; row <= 25; ++row) {
        EXPECT_EQ(screen.rowBytes(row), std::string(80, ' ')) << row;
        // fillScreen left the reverse attribute current, so this shows that clearing doesn't use
        // it.
        EXPECT_EQ(screen.cell(row, 80).attribute, attribute::normalWhite) << row;
    }
}

TEST(TextScreen, ClearScreenAlsoClearsTheViewOfTheActivePage) {
    GraphicsPlane plane;
    // Page 1 is active but not visible, so the test can tell clearing the drawn-on page from
    // clearing the shown one.
    plane.selectPages(1, 0);
    plane.fillDeviceRect(DeviceRect{0, 0, 639, 399}, 5);
    plane.setView(220, 30, 420, 230);
    // The screen gets the plane's address, so the plane is declared first and is destroyed last.
    TextScreen screen(&plane);
    fillScreen(screen);
    screen.setTextWindow(1, 10);
    screen.locateText(4, 4);
    screen.clearScreen();
    expectCursor(screen, 1, 1);
    EXPECT_EQ(screen.rowBytes(10), std::string(80, ' '));
    EXPECT_EQ(screen.rowBytes(11), std::string(80, 'a' + 11));
    EXPECT_EQ(plane.pixel(1, 220, 30), 0);
    EXPECT_EQ(plane.pixel(1, 420, 230), 0);
    EXPECT_EQ(plane.pixel(1, 219, 30), 5);
    EXPECT_EQ(plane.pixel(1, 421, 230), 5);
    EXPECT_EQ(plane.pixel(0, 300, 100), 0);  // page 0 was never drawn on
}

TEST(TextScreen, ClearScreenWithoutAPlaneClearsTheText) {
    TextScreen screen;
    fillScreen(screen);
    screen.clearScreen();
    for (int row = 1; row <= TextScreen::rowCount; ++row)
        EXPECT_EQ(screen.rowBytes(row), std::string(80, ' ')) << row;
}

TEST(TextScreen, CursorStateComesBackExactlyWaitingColumnIncluded) {
    struct Case {
        const char* what;
        int row, column;  // where printing leaves the cursor before the state is taken
        int top, bottom;
        const char* next;  // printed after the state is restored
        int nextRow, nextColumn;
    };
    const std::vector<Case> cases = {
        {"waiting past column 80 wraps on the next character", 5, 79, 1, 25, "Z", 6, 1},
        {"inside a text window, the last row scrolls it", 25, 79, 16, 25, "Z", 25, 1},
        {"an ordinary place", 11, 18, 1, 25, "Z", 11, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextScreen screen;
        screen.setTextWindow(c.top, c.bottom);
        screen.locateText(c.row, c.column);
        screen.setTextColour(5);
        // XY moves the cursor two columns: from 79 to the waiting 81, from 18 to 20.
        screen.printText("XY", false);
        const TextCursorState state = screen.cursorState();
        // Whatever a painter does meanwhile.
        screen.setTextWindow(1, 25);
        screen.locateText(3, 3);
        screen.setTextColour(7);
        // The state has to be put back directly. Going through locateText would limit 81 to 80 and
        // Z would overwrite the Y, and setTextWindow moves the cursor to the window's top row.
        screen.restoreCursorState(state);
        EXPECT_EQ(screen.windowTop(), c.top);
        EXPECT_EQ(screen.windowBottom(), c.bottom);
        EXPECT_EQ(screen.textColour(), 5);
        screen.printText(c.next, false);
        EXPECT_EQ(screen.cell(c.nextRow, c.nextColumn).byte, 'Z');
        EXPECT_EQ(screen.cell(c.nextRow, c.nextColumn).attribute, 5);
    }
}

}  // namespace
}  // namespace codon
