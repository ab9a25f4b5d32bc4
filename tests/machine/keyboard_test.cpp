// Waiting for keys and the line editor: echo, Backspace, capacity, items and re-typing.
#include "machine/keyboard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "machine/charset.h"
#include "machine/interrupt.h"
#include "evolution/platform_hooks.h"
#include "machine/text_screen.h"

namespace codon {
namespace {

// Thrown through the code under test by ScriptedKeys; googletest reports the uncaught exception as
// a failure of that one test.
struct KeysRanOut : std::runtime_error {
    KeysRanOut() : std::runtime_error("the test's keys ran out") {}
};

// Gives its keys one per poll, with a number of empty polls before each; a test that asks for
// more keys than it gave fails instead of waiting for ever.
class ScriptedKeys : public KeySource {
public:
    explicit ScriptedKeys(std::vector<std::string> keys, int emptyPollsBefore = 0)
        : keys_(keys.begin(), keys.end()), emptyPollsBefore_(emptyPollsBefore) {}

    // Every call is counted, empty ones included. The check for an empty queue comes before the
    // empty polls, so running out throws at once; the counter goes back to 0 with each key, so
    // every key is preceded by its own run of empty polls.
    std::optional<std::string> pollKey() override {
        ++polls;
        if (keys_.empty()) throw KeysRanOut();
        if (emptyPolls_ < emptyPollsBefore_) {
            ++emptyPolls_;
            return std::nullopt;
        }
        emptyPolls_ = 0;
        std::string key = keys_.front();
        keys_.pop_front();
        return key;
    }

    // False after a line has been read means that the editor stopped before the last key it was
    // given.
    bool allTaken() const { return keys_.empty(); }
    int polls = 0;

private:
    std::deque<std::string> keys_;
    int emptyPollsBefore_ = 0;
    int emptyPolls_ = 0;
};

const std::string enter(1, keycode::enter);
const std::string backspace(1, keycode::backspace);
// One key press of two bytes; line() would split it into two keys, so such characters are listed
// as keys of their own.
const std::string kanji = "\x8A\xBF";  // 漢

// One key per byte of a single-byte text, then Enter.
std::vector<std::string> line(const std::string& text) {
    std::vector<std::string> keys;
    for (char c : text) keys.emplace_back(1, c);
    keys.push_back(enter);
    return keys;
}

// Columns count from 1 and both ends are included: 45 to 54 becomes substr(44, 10). This works on
// bytes because rowBytes gives one byte for each column.
std::string columns(const TextScreen& screen, int row, int first, int last) {
    return screen.rowBytes(row).substr(static_cast<std::size_t>(first - 1),
                                       static_cast<std::size_t>(last - first + 1));
}

TEST(KeySource, WaitKeyPollsUntilAKeyComes) {
    ScriptedKeys keys({"x", "y"}, 3);
    EXPECT_EQ(keys.waitKey(), "x");
    // Three empty polls and the one that gives the key; the count runs on, so the second key makes
    // it 8.
    EXPECT_EQ(keys.polls, 4);
    EXPECT_EQ(keys.waitKey(), "y");
    EXPECT_EQ(keys.polls, 8);
}

TEST(KeySourceDeathTest, WaitKeyGivesWayToTheBreakKey) {
    class NoKeys : public KeySource {
    public:
        std::optional<std::string> pollKey() override { return std::nullopt; }
    };
    // EXPECT_EXIT runs the block in a child process, so the requested interrupt can't reach the
    // other tests. NoKeys never gives a key, so waitKey has to leave by throwing ProgramEnd, whose
    // status becomes the exit code to be checked.
    EXPECT_EXIT(
        {
            requestInterrupt();
            NoKeys keys;
            try {
                keys.waitKey();
            } catch (const ProgramEnd& end) {
                std::exit(end.exitStatus);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(interruptExitStatus), "");
}

TEST(InputLine, TypedLines) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        std::string result;
        std::string echo;  // row 24 from column 45, ten columns
    };
    // The result is the parsed item, while the echo shows the bytes as typed. Blanks inside closed
    // quotes are kept, but an unclosed quote loses its trailing blank.
    const std::vector<Case> cases = {
        {"plain text", line("ABC"), "ABC", "ABC       "},
        {"empty line", {enter}, "", "          "},
        {"backspace takes the last character back", {"A", "B", backspace, "C", enter}, "AC", "AC        "},
        {"backspace on an empty line does nothing", {backspace, backspace, "A", enter}, "A", "A         "},
        {"backspace takes a double-byte character whole",
         {"x", kanji, backspace, "y", enter},
         "xy",
         "xy        "},
        {"double-byte characters are echoed",
         {kanji, "2", kanji, enter},
         kanji + "2" + kanji,
         kanji + "2" + kanji + "     "},
        {"outer blanks are dropped", line("  AB C  "), "AB C", "  AB C    "},
        {"blanks only give an empty item", line("   "), "", "          "},
        {"quotes hold a comma", line("\"A,B\""), "A,B", "\"A,B\"     "},
        {"quotes keep inner blanks", line("  \" AB \"  "), " AB ", "  \" AB \"  "},
        {"an unclosed quote runs to the end", line("\"AB "), "AB", "\"AB       "},
        {"empty quotes", line("\"\""), "", "\"\"        "},
        {"control keys are not echoed",
         {"A", std::string(1, keycode::escape), std::string(1, keycode::left), std::string(1, '\x01'), "B",
          enter},
         "AB",
         "AB        "},
        {"half-width katakana is echoed", {"\xB6", "\xC5", enter}, "\xB6\xC5", "\xB6\xC5        "},
    };
    for (const Case& c : cases) {
        TextScreen screen;
        screen.locateText(24, 45);
        ScriptedKeys keys(c.keys);
        EXPECT_EQ(inputLine(screen, keys), c.result) << c.name;
        EXPECT_TRUE(keys.allTaken()) << c.name;
        EXPECT_EQ(columns(screen, 24, 45, 54), c.echo) << c.name;
        EXPECT_EQ(screen.cursorRow(), 24) << c.name;  // no line end after Enter
    }
}

TEST(InputLine, EchoesInTheCurrentAttributeAndLeavesTheCursorAfterTheText) {
    TextScreen screen;
    screen.setTextColour(attribute::reverseWhite);
    screen.locateText(10, 5);
    ScriptedKeys keys(line("AB"));
    EXPECT_EQ(inputLine(screen, keys), "AB");
    EXPECT_EQ(screen.cell(10, 5).attribute, attribute::reverseWhite);
    EXPECT_EQ(screen.cursorRow(), 10);
    EXPECT_EQ(screen.cursorColumn(), 7);
    EXPECT_EQ(screen.textColour(), attribute::reverseWhite);
}

// The two freed cells must not keep the reverse attribute, and the current attribute must come
// back afterwards for further typing.
TEST(InputLine, BackspaceBlanksInTheNormalAttribute) {
    TextScreen screen;
    screen.setTextColour(attribute::reverseWhite);
    ScriptedKeys keys({kanji, backspace, enter});
    EXPECT_EQ(inputLine(screen, keys), "");
    EXPECT_TRUE(screen.cell(1, 1).isBlank());
    EXPECT_TRUE(screen.cell(1, 2).isBlank());
    EXPECT_EQ(screen.cell(1, 1).attribute, attribute::normalWhite);
    EXPECT_EQ(screen.textColour(), attribute::reverseWhite);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

// The character does not fit in column 80, so its halves land in columns 1 and 2 of row 25.
// Backspace therefore has to return to where the cursor stood before the character, (24, 80), and
// not just two cells back. After the y the cursor waits at 81.
TEST(InputLine, DoubleByteCharacterAtColumn80EchoesOnTheNextRowAndBackspaceReturns) {
    TextScreen screen;
    screen.locateText(24, 80);
    ScriptedKeys keys({kanji, backspace, "y", enter});
    EXPECT_EQ(inputLine(screen, keys), "y");
    EXPECT_EQ(columns(screen, 24, 80, 80), "y");
    EXPECT_EQ(columns(screen, 25, 1, 2), "  ");
    EXPECT_EQ(screen.cursorRow(), 24);
    EXPECT_EQ(screen.cursorColumn(), 81);
}

TEST(InputLine, TheEchoNeverScrolls) {
    struct Case {
        const char* name;
        int windowTop, windowBottom, row, column;
        std::vector<std::string> keys;
        std::string result;
    };
    // Keys for which no cell is left are dropped from the echo and from the result alike, and the
    // keys after them are still read. In the last case 2 cells remain on row 24 and 80 on row 25,
    // so 82 of the 90 are taken.
    const std::vector<Case> cases = {
        {"six cells to the end of row 25", 1, 25, 25, 75, line("abcdefghij"), "abcdef"},
        {"a double-byte character fits in the last two cells", 1, 25, 25, 79, {kanji, "x", enter}, kanji},
        {"no double-byte character in the last cell", 1, 25, 25, 80, {kanji, "x", "y", enter}, "x"},
        {"room freed by backspace can be used again",
         1,
         25,
         25,
         79,
         {"a", "b", "c", backspace, "d", enter},
         "ad"},
        {"the window's bottom row is the last", 1, 20, 20, 78, line("abcdef"), "abc"},
        {"row 25 below the window", 16, 24, 25, 78, line("abcdef"), "abc"},
        {"from the row above the bottom", 1, 25, 24, 79, line(std::string(90, 'q')), std::string(82, 'q')},
    };
    for (const Case& c : cases) {
        TextScreen screen;
        // Setting the window moves the cursor to its top row, so the placing comes after it.
        screen.setTextWindow(c.windowTop, c.windowBottom);
        // A scroll would move the marker up; a wrap back to column 1 would write over it.
        screen.locateText(c.row, 1);
        screen.printText("marker", false);
        screen.locateText(c.row, c.column);
        ScriptedKeys keys(c.keys);
        EXPECT_EQ(inputLine(screen, keys), c.result) << c.name;
        EXPECT_EQ(columns(screen, c.row, 1, 6), "marker") << c.name;
        // Takes everything from the start column to the end of the screen: the accepted text must
        // come first, followed by blanks only, so a dropped key that left a mark would show.
        std::string echoed = screen.rowBytes(c.row).substr(static_cast<std::size_t>(c.column - 1));
        for (int row = c.row + 1; row <= TextScreen::rowCount; ++row) echoed += screen.rowBytes(row);
        EXPECT_EQ(echoed, c.result + std::string(echoed.size() - c.result.size(), ' ')) << c.name;
    }
}

TEST(InputLine, HoldsAtMost254Bytes) {
    TextScreen screen;
    ScriptedKeys keys(line(std::string(300, 'a')));
    EXPECT_EQ(inputLine(screen, keys), std::string(254, 'a'));
    // 254 is 3 * 80 + 14, so rows 1 to 3 are full and row 4 holds 14; the other 46 keys are
    // ignored, but Enter still ends the line.
    EXPECT_EQ(screen.rowBytes(4), std::string(14, 'a') + std::string(66, ' '));
}

TEST(InputLine, ACommaOutsideQuotesAsksForTheLineAgain) {
    TextScreen screen;
    screen.locateText(24, 45);
    // Two lines that are refused, then one that is accepted. The second is refused for the text
    // after its closing quote.
    ScriptedKeys keys([] {
        std::vector<std::string> all = line("A,B");
        for (const std::string& key : line("\"AB\"C")) all.push_back(key);
        for (const std::string& key : line("OK")) all.push_back(key);
        return all;
    }());
    EXPECT_EQ(inputLine(screen, keys), "OK");
    EXPECT_TRUE(keys.allTaken());
    // Each refusal: a line end, the message, a line end; on the bottom row every line end scrolls.
    const std::string message = sjis("再入力してください");
    const std::string blanks(80 - message.size(), ' ');
    // The first line end goes from row 24 to 25 without scrolling; the other three scroll, which
    // takes A,B from row 24 up to 21. 44 blanks, 3 bytes and 33 blanks make up 80.
    EXPECT_EQ(screen.rowBytes(21), std::string(44, ' ') + "A,B" + std::string(33, ' '));
    EXPECT_EQ(screen.rowBytes(22), message + blanks);
    EXPECT_EQ(screen.rowBytes(23), "\"AB\"C" + std::string(75, ' '));
    EXPECT_EQ(screen.rowBytes(24), message + blanks);
    EXPECT_EQ(screen.rowBytes(25), "OK" + std::string(78, ' '));
    EXPECT_EQ(screen.cursorRow(), 25);
    EXPECT_EQ(screen.cursorColumn(), 3);
}

// With a handler the editor prints neither the message nor a line end. It blanks the refused echo
// and passes the message on, and the next echo starts where the handler puts the cursor.
TEST(InputLine, ACallerThatAsksAgainGetsTheEchoBlankedAndTheMessage) {
    struct Case {
        const char* name;
        std::vector<std::string> rejected;  // the keys of the refused line, Enter included
        int startRow;
        int startColumn;
    };
    // In the wrapped case 42 bytes start at column 45: 36 fill row 24 and 6 go to row 25, so the
    // blanking has to cover two rows.
    const std::vector<Case> cases = {
        {"on one row", line("A,B"), 24, 45},
        {"wrapped onto the next row", line(std::string(30, 'x') + ",y" + std::string(10, 'z')), 24, 45},
        {"a double-byte character moved whole to the next row", {"A", kanji, ",", kanji, enter}, 10, 78},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextScreen screen;
        screen.locateText(3, 1);
        screen.printText(std::string(80, '#') + std::string(80, '#'), false);
        const std::string before = screen.rowBytes(3) + screen.rowBytes(4);
        screen.locateText(c.startRow, c.startColumn);
        std::vector<std::string> all = c.rejected;
        for (const std::string& key : line("OK")) all.push_back(key);
        ScriptedKeys keys(all);
        std::vector<std::string> messages;
        const std::string answer = inputLine(screen, keys, [&](const std::string& message) {
            messages.push_back(message);
            // The caller's own place for the next answer.
            screen.locateText(c.startRow, c.startColumn);
        });
        EXPECT_EQ(answer, "OK");
        EXPECT_EQ(messages, std::vector<std::string>{sjis("再入力してください")});
        EXPECT_EQ(screen.rowBytes(3) + screen.rowBytes(4), before) << "nothing scrolled";
        // Only the answer may be left below the marker rows; a leftover of the refused line or a
        // printed message would break one of these comparisons.
        for (int row = 5; row <= 25; ++row) {
            std::string expected(80, ' ');
            if (row == c.startRow) expected.replace(static_cast<std::size_t>(c.startColumn - 1), 2, "OK");
            EXPECT_EQ(screen.rowBytes(row), expected) << "row " << row;
        }
    }
}

// No value means the line must be asked for again, which differs from an empty item: an empty line
// is a valid answer. After a closing quote only blanks may follow.
TEST(ParseInputItem, Items) {
    struct Case {
        std::string typed;
        std::optional<std::string> item;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"ABC", "ABC"},
        {"  A B  ", "A B"},
        {"\"A,B\"", "A,B"},
        {"  \"A,B\"   ", "A,B"},
        {"\"AB", "AB"},
        {"\"A\"B", std::nullopt},
        {"\"A\" ,", std::nullopt},
        {"A,B", std::nullopt},
        {",", std::nullopt},
        {"AB,", std::nullopt},
        {"A\"B", "A\"B"},  // a quote inside the text is an ordinary character
        {kanji + " " + kanji, kanji + " " + kanji},
    };
    for (const Case& c : cases) EXPECT_EQ(parseInputItem(c.typed), c.item) << c.typed;
}

}  // namespace
}  // namespace codon
