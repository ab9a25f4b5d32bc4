// The emulated 80 x 25 Shift-JIS text screen: cells, attributes, cursor, text window, wrapping and scrolling.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "machine/pending_painting.h"

namespace codon {

class GraphicsPlane;

// Attribute codes: bits 0-2 colour, +8 reverse video, +16 blinking.
namespace attribute {
constexpr int normalWhite = 7;
constexpr int reverseWhite = 15;
constexpr int blinkingWhite = 23;
constexpr int reverseBit = 8;
constexpr int blinkBit = 16;
}  // namespace attribute

// What a cell holds: a single-byte character, or one half of a double-byte character
// (both halves carry the two bytes so that a renderer can draw the glyph from either).
enum class CellKind : std::uint8_t { single, leadHalf, trailHalf };

struct TextCell {
    std::uint8_t byte = ' ';  // single: the byte; halves: the lead byte
    std::uint8_t trailByte = 0;  // halves: the trail byte
    std::uint8_t attribute = attribute::normalWhite;
    CellKind kind = CellKind::single;

    bool isBlank() const { return kind == CellKind::single && byte == ' '; }
};

// True for a Shift-JIS (code page 932) lead byte of a double-byte character.
constexpr bool isShiftJisLeadByte(std::uint8_t b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Where the text goes next: cursor, text window and attribute.
struct TextCursorState {
    int row = 1;
    int column = 1;  // 81 while the cursor waits past the last column
    int top = 1;
    int bottom = 25;
    int colour = 7;
};

class TextScreen {
public:
    static constexpr int rowCount = 25;
    static constexpr int columnCount = 80;

    // The plane is needed only by clearScreen, which also clears the graphics view.
    explicit TextScreen(GraphicsPlane* plane = nullptr);

    void attachPlane(GraphicsPlane* plane) { plane_ = plane; }

    // row lies in the text window or is 25; column 1..80.
    void locateText(int row, int column) {
        row_ = row < 1 ? 1 : row > rowCount ? rowCount : row;
        column_ = column < 1 ? 1 : column > columnCount ? columnCount : column;
    }
    void setTextColour(int attributeCode);
    int textColour() const { return colour_; }

    // Writes bytes at the cursor. Past column 80 the cursor waits: the next character goes to
    // column 1 of the next row and a line end there moves one row only. A double-byte character
    // that does not fit on the row moves whole to the next one.
    void printText(std::string_view bytes, bool lineEnd);
    // Moves the cursor as printText of `cells` single-byte characters would, writing nothing, for
    // a printer that writes the cells later (a double-byte character that does not start on
    // column 80 moves it as two single ones). Returns false, having moved nothing, where the
    // text would scroll the window.
    bool moveCursorAsPrinting(std::size_t cells, bool lineEnd) {
        // Mostly the text ends on the row it starts on.
        if (static_cast<std::size_t>(column_) + cells > columnCount + 1) {
            return moveCursorAcrossRows(cells, lineEnd);
        }
        if (!lineEnd) {
            column_ += static_cast<int>(cells);
        } else {
            if (row_ == bottom_) return false;
            column_ = 1;
            if (row_ < rowCount) ++row_;
        }
        return true;
    }

    void setTextWindow(int top, int bottom);
    void clearTextWindow();
    // Blanks the window's rows and clears the graphics view of the active page.
    void clearScreen();

    int cursorRow() const { return row_; }
    // 81 while the cursor waits past the last column.
    int cursorColumn() const { return column_; }
    int windowTop() const { return top_; }
    int windowBottom() const { return bottom_; }

    // For a painter that writes out of turn and must leave the cursor as it found it, waiting
    // past column 80 included (which locateText cannot set).
    TextCursorState cursorState() const { return {row_, column_, top_, bottom_, colour_}; }
    void restoreCursorState(const TextCursorState& state);

    // Reads see the painting put off on the screen done first (see PendingPainting): what
    // shows on the text layer, not the graphics pages behind it.
    const TextCell& cell(int row, int column) const {
        link_.settle(PaintedPart::text);
        textLink_.settle();
        return cells_[index(row, column)];
    }
    // The bytes of one row as shown (a double-byte character once), 80 columns wide.
    std::string rowBytes(int row) const;

    // Makes this screen show what other shows: its cells, cursor, text window and colour. The
    // text put off on other is printed and the painting a reader of the text layer needs is done
    // first, but not the graphics pages behind it (which a copy of the whole screen would have
    // painted). This screen's plane and links stay its own.
    void copyTextFrom(const TextScreen& other);

    // Links the screen to painting a program has put off (nullptr unlinks).
    void deferPaintingTo(PendingPainting* painting) { link_.attach(painting); }
    // Links the screen to text a program has put off printing (nullptr unlinks). Unlike other
    // painting, it is printed before anything else writes to the screen too, so that whatever
    // is written later lands over it as it would have.
    void deferTextTo(PendingPainting* text) { textLink_.attach(text); }
    // True when a read would first have put-off painting done.
    bool paintingPending() const { return link_.pending(); }
    // True when a read or a write would first have put-off text printed.
    bool textPending() const { return textLink_.pending(); }

private:
    static int index(int row, int column) { return (row - 1) * columnCount + (column - 1); }
    bool moveCursorAcrossRows(std::size_t cells, bool lineEnd);
    void putSingle(std::uint8_t byte);
    void putDouble(std::uint8_t lead, std::uint8_t trail);
    void newLine();
    void wrapIfWaiting();
    void blankCellKeepingPairsWhole(int row, int column);
    void blankRow(int row);

    // First, so that a copy has the source's put-off painting and text done before the cells
    // are read.
    PaintingLink link_;
    PaintingLink textLink_;
    std::array<TextCell, rowCount * columnCount> cells_{};
    GraphicsPlane* plane_ = nullptr;
    int row_ = 1;
    int column_ = 1;
    int top_ = 1;
    int bottom_ = rowCount;
    int colour_ = attribute::normalWhite;
};

}  // namespace codon
