// The panels' text printed only when someone looks against printing it at once: random runs of
// labels, panel numbers (wide, narrow, negative, fractional), colours, text windows and other
// writes over the panels leave the same cells and cursor at every look; and moving the cursor
// as printing would is exact wherever it moves.
#include "evolution/deferred_panel_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "evolution/screen_frame.h"
#include "machine/number_print.h"
#include "machine/text_screen.h"

namespace codon {
namespace {

::testing::AssertionResult sameScreens(const TextScreen& a, const TextScreen& b) {
    for (int row = 1; row <= TextScreen::rowCount; ++row) {
        for (int column = 1; column <= TextScreen::columnCount; ++column) {
            const TextCell& x = a.cell(row, column);
            const TextCell& y = b.cell(row, column);
            if (x.byte != y.byte || x.trailByte != y.trailByte || x.attribute != y.attribute ||
                x.kind != y.kind) {
                return ::testing::AssertionFailure()
                       << "cell " << row << "," << column << ": '" << x.byte << "' " << int(x.attribute)
                       << " against '" << y.byte << "' " << int(y.attribute);
            }
        }
    }
    const TextCursorState x = a.cursorState();
    const TextCursorState y = b.cursorState();
    if (x.row != y.row || x.column != y.column || x.top != y.top || x.bottom != y.bottom ||
        x.colour != y.colour) {
        return ::testing::AssertionFailure()
               << "cursor " << x.row << "," << x.column << " window " << x.top << "-" << x.bottom
               << " colour " << x.colour << " against " << y.row << "," << y.column << " window " << y.top
               << "-" << y.bottom << " colour " << y.colour;
    }
    return ::testing::AssertionSuccess();
}

TEST(DeferredPanelText, PrintsWhatPrintingAtOnceLeavesAtEveryLook) {
    const std::vector<std::int32_t> generations = {0,       7,          99,
                                                   100,     12345,      -3,
                                                   -100000, 2147483647, -2147483647 - 1};
    const std::vector<float> lifeValues = {0.0f,    9.0f,  10.0f,      1234.0f,      9999999.0f,
                                           1.0e7f,  12.5f, -4.0f,      -0.0f,        3.0e-5f,
                                           1.0e12f, 0.5f,  9999999.5f, 1234567.875f, 12345678.0f};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        TextScreen atOnce, putOff;
        int looks = 0, putOffAtALook = 0;
        {
            DeferredPanelText eager(atOnce, false), deferred(putOff, true);
            // A look in about one step of `lookEvery`: from every step to seldom.
            const unsigned lookEvery = 1 + seed % 9 * 4;
            for (int step = 0; step < 600; ++step) {
                const unsigned what = random() % 20;
                if (what < 5) {
                    const auto kind = static_cast<MutationKind>(1 + random() % 5);
                    eager.showMutationLabel(kind);
                    deferred.showMutationLabel(kind);
                } else if (what < 14) {
                    const int side = static_cast<int>(random() % 2);
                    // Mostly growing numbers, as a run prints them, sometimes any.
                    const std::int32_t generation = random() % 4 == 0
                                                        ? generations[random() % generations.size()]
                                                        : static_cast<std::int32_t>(step * 37 + side);
                    const float lifeValue = random() % 3 == 0 ? lifeValues[random() % lifeValues.size()]
                                                              : static_cast<float>(random() % 20000);
                    eager.showStatus(side, generation, lifeValue);
                    deferred.showStatus(side, generation, lifeValue);
                } else if (what < 16) {
                    const int colour = std::vector<int>{7, 4, 15, 23}[random() % 4];
                    atOnce.setTextColour(colour);
                    putOff.setTextColour(colour);
                } else if (what < 18) {
                    // A window in which the rows of the panels would scroll.
                    const bool whole = random() % 2 == 0;
                    const int top = whole || random() % 2 == 0 ? 1 : 11;
                    const int bottom = whole ? 25 : std::vector<int>{25, 13, 11, 7}[random() % 4];
                    atOnce.setTextWindow(top, bottom);
                    putOff.setTextWindow(top, bottom);
                } else {
                    // Something else written over the panels' rows, with or without a line end.
                    const int row = std::vector<int>{7, 11, 13, 14, 25}[random() % 5];
                    const int column = 1 + static_cast<int>(random() % 80);
                    const std::string text(1 + random() % 12, static_cast<char>('a' + random() % 26));
                    const bool lineEnd = random() % 2 == 0;
                    for (TextScreen* screen : {&atOnce, &putOff}) {
                        screen->locateText(row, column);
                        screen->printText(text, lineEnd);
                    }
                }
                if (random() % lookEvery == 0) {
                    ++looks;
                    if (putOff.textPending()) ++putOffAtALook;
                    ASSERT_TRUE(sameScreens(atOnce, putOff)) << "step " << step;
                }
            }
            EXPECT_FALSE(atOnce.textPending());
        }
        // What was still put off is printed when the run's text goes.
        EXPECT_FALSE(putOff.textPending());
        EXPECT_TRUE(sameScreens(atOnce, putOff));
        EXPECT_GT(looks, 0);
        EXPECT_GT(putOffAtALook, 0) << "nothing was ever put off";
    }
}

// The cursor moved as printing moves it, from every column of rows at and around the window's
// ends, waiting past column 80 included, by widths that wrap one row or several.
TEST(TextScreenCursor, MovesAsPrintingWouldOrRefusesToScroll) {
    struct Window {
        int top, bottom;
    };
    for (const Window window : {Window{1, 25}, Window{16, 25}, Window{5, 12}}) {
        for (int row : {1, window.top, window.bottom - 1, window.bottom, 25}) {
            for (int column = 1; column <= TextScreen::columnCount + 1; ++column) {
                for (std::size_t cells : {0u, 1u, 4u, 79u, 80u, 81u, 170u}) {
                    for (bool lineEnd : {false, true}) {
                        TextScreen printed, moved;
                        // Each row filled with a letter of its own: after printing, a row that
                        // holds another letter or a blank has scrolled.
                        for (int r = 1; r <= TextScreen::rowCount; ++r) {
                            printed.locateText(r, 1);
                            printed.printText(std::string(80, static_cast<char>('A' + r)), false);
                        }
                        for (TextScreen* screen : {&printed, &moved}) {
                            screen->setTextWindow(window.top, window.bottom);
                            TextCursorState at = screen->cursorState();
                            at.row = row;
                            at.column = column;
                            screen->restoreCursorState(at);
                        }
                        printed.printText(std::string(cells, 'x'), lineEnd);
                        bool scrolled = false;
                        for (int r = 1; r <= TextScreen::rowCount; ++r) {
                            for (char c : printed.rowBytes(r)) {
                                if (c != 'x' && c != static_cast<char>('A' + r)) scrolled = true;
                            }
                        }
                        const TextCursorState start = moved.cursorState();
                        const bool ok = moved.moveCursorAsPrinting(cells, lineEnd);
                        const TextCursorState end = moved.cursorState();
                        SCOPED_TRACE(std::to_string(row) + "," + std::to_string(column) + " by " +
                                     std::to_string(cells) + (lineEnd ? " with a line end" : ""));
                        EXPECT_EQ(ok, !scrolled);
                        if (ok) {
                            EXPECT_EQ(end.row, printed.cursorRow());
                            EXPECT_EQ(end.column, printed.cursorColumn());
                        } else {
                            EXPECT_EQ(end.row, start.row);
                            EXPECT_EQ(end.column, start.column);
                        }
                        for (int r = 1; r <= TextScreen::rowCount; ++r) {
                            ASSERT_EQ(moved.rowBytes(r), std::string(80, ' ')) << "moving wrote";
                        }
                    }
                }
            }
        }
    }
}

TEST(DeferredPanelText, WidthsAreThoseOfThePrintedNumbers) {
    std::vector<std::int32_t> values = {0, 2147483647, -2147483647 - 1};
    // Each power of ten and its neighbours, on both sides of zero.
    for (std::int64_t power = 1; power <= 1000000000; power *= 10) {
        for (std::int64_t near : {power - 1, power, power + 1}) {
            values.push_back(static_cast<std::int32_t>(near));
            values.push_back(static_cast<std::int32_t>(-near));
        }
    }
    for (std::int32_t value : values) {
        EXPECT_EQ(printedWidth(value), numberPrintText(value).size()) << value;
    }
}

}  // namespace
}  // namespace codon
