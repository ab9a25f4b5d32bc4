// The text screen model: writing Shift-JIS bytes into cells, the waiting cursor, wrapping and
// scrolling of the text window, with double-byte characters always kept whole.
#include "machine/text_screen.h"

#include <algorithm>

#include "machine/graphics_plane.h"

namespace codon {

namespace {
// Column 81 names no cell of its row: index(row, 81) equals index(row + 1, 1), so the put methods
// turn it into a new line before they touch cells_.
constexpr int waitingColumn = TextScreen::columnCount + 1;
}

TextScreen::TextScreen(GraphicsPlane* plane) : plane_(plane) {}

// 31 is 7 + 8 + 16, every attribute bit set, so the later narrowing to a byte loses nothing.
void TextScreen::setTextColour(int attributeCode) { colour_ = std::clamp(attributeCode, 0, 31); }

void TextScreen::printText(std::string_view bytes, bool lineEnd) {
    textLink_.settle();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        // A lead byte that ends the text has no partner and goes in as a single; a pair split over
        // two calls is not joined.
        if (isShiftJisLeadByte(byte) && i + 1 < bytes.size()) {
            putDouble(byte, static_cast<std::uint8_t>(bytes[i + 1]));
            ++i;
        } else {
            putSingle(byte);
        }
    }
    if (lineEnd) newLine();
}

// Relies on the caller having found that the cells overrun the row; otherwise cells - room would
// wrap below zero.
bool TextScreen::moveCursorAcrossRows(std::size_t cells, bool lineEnd) {
    // Mostly the text runs onto the next row and ends there.
    const auto room = static_cast<std::size_t>(waitingColumn - column_);
    if (!lineEnd && cells - room <= columnCount && row_ != bottom_) {
        // From column 79, five cells leave room 2, so three go on the next row and the cursor ends
        // at column 4. Exactly 80 left over gives 81, waiting.
        column_ = 1 + static_cast<int>(cells - room);
        if (row_ < rowCount) ++row_;
        return true;
    }
    // The walk runs on copies, so that a false return leaves the real cursor unmoved.
    int row = row_;
    int column = column_;
    // newLine's moves of the cursor; false where it would scroll.
    auto newLineAt = [&] {
        if (row == bottom_) return false;
        column = 1;
        if (row < rowCount) ++row;
        return true;
    };
    while (cells > 0) {
        // The wrap waits until another cell needs it, so text that just fills a row ends at column
        // 81, and a line end then moves one row only.
        if (column == waitingColumn && !newLineAt()) return false;
        const std::size_t room = static_cast<std::size_t>(waitingColumn - column);
        const std::size_t taken = std::min(cells, room);
        column += static_cast<int>(taken);
        cells -= taken;
    }
    if (lineEnd && !newLineAt()) return false;
    row_ = row;
    column_ = column;
    return true;
}

void TextScreen::setTextWindow(int top, int bottom) {
    top_ = std::clamp(top, 1, rowCount);
    // Clamped against the top already corrected, so top_ <= bottom_ holds: 20 and 10 give the
    // one-row window 20 to 20.
    bottom_ = std::clamp(bottom, top_, rowCount);
    row_ = top_;
    column_ = 1;
}

void TextScreen::clearTextWindow() {
    textLink_.settle();
    for (int row = top_; row <= bottom_; ++row) blankRow(row);
    row_ = top_;
    column_ = 1;
}

void TextScreen::clearScreen() {
    textLink_.settle();
    for (int row = top_; row <= bottom_; ++row) blankRow(row);
    if (plane_ != nullptr) plane_->clearView();
    row_ = top_;
    column_ = 1;
}

void TextScreen::restoreCursorState(const TextCursorState& state) {
    top_ = std::clamp(state.top, 1, rowCount);
    bottom_ = std::clamp(state.bottom, top_, rowCount);
    row_ = std::clamp(state.row, 1, rowCount);
    // Unlike locateText, this lets 81 through.
    column_ = std::clamp(state.column, 1, waitingColumn);
    colour_ = std::clamp(state.colour, 0, 31);
}

void TextScreen::copyTextFrom(const TextScreen& other) {
    if (&other == this) return;
    // Whatever was put off on this screen would land on the cells about to be written over.
    link_.settle();
    textLink_.settle();
    other.link_.settle(PaintedPart::text);
    other.textLink_.settle();
    cells_ = other.cells_;
    row_ = other.row_;
    column_ = other.column_;
    top_ = other.top_;
    bottom_ = other.bottom_;
    colour_ = other.colour_;
}

std::string TextScreen::rowBytes(int row) const {
    link_.settle(PaintedPart::text);
    std::string bytes;
    bytes.reserve(columnCount);
    for (int column = 1; column <= columnCount; ++column) {
        const TextCell& c = cell(row, column);
        // Each cell gives one byte, a pair its lead and then its trail, so the result is 80 bytes
        // long.
        bytes += static_cast<char>(c.kind == CellKind::trailHalf ? c.trailByte : c.byte);
    }
    return bytes;
}

void TextScreen::putSingle(std::uint8_t byte) {
    wrapIfWaiting();
    // Overwriting one half of a pair must also blank the other, or a stray half would stay beside
    // the new character.
    blankCellKeepingPairsWhole(row_, column_);
    TextCell& c = cells_[index(row_, column_)];
    c = TextCell{byte, 0, static_cast<std::uint8_t>(colour_), CellKind::single};
    ++column_;
}

void TextScreen::putDouble(std::uint8_t lead, std::uint8_t trail) {
    wrapIfWaiting();
    // Column 80 cannot hold both halves; its cell is left as it was.
    if (column_ == columnCount) newLine();
    blankCellKeepingPairsWhole(row_, column_);
    blankCellKeepingPairsWhole(row_, column_ + 1);
    const auto colour = static_cast<std::uint8_t>(colour_);
    cells_[index(row_, column_)] = TextCell{lead, trail, colour, CellKind::leadHalf};
    cells_[index(row_, column_ + 1)] = TextCell{lead, trail, colour, CellKind::trailHalf};
    column_ += 2;
}

void TextScreen::newLine() {
    column_ = 1;
    if (row_ == bottom_) {
        // The rows move up one, front to back, which is sound because the target starts before the
        // source. In a one-row window the range is empty and the row is just blanked.
        std::copy(cells_.begin() + index(top_ + 1, 1), cells_.begin() + index(bottom_, 1) + columnCount,
                  cells_.begin() + index(top_, 1));
        blankRow(bottom_);
    } else if (row_ < rowCount) {
        ++row_;
    }
    // On row 25 below the window the cursor stays put and nothing moves.
}

void TextScreen::wrapIfWaiting() {
    if (column_ == waitingColumn) newLine();
}

void TextScreen::blankCellKeepingPairsWhole(int row, int column) {
    const TextCell& c = cells_[index(row, column)];
    if (c.kind == CellKind::leadHalf && column < columnCount) {
        // The partner is blanked first: c refers into cells_, and clearing this cell would reset
        // the kind being tested.
        cells_[index(row, column + 1)] = TextCell{};
    } else if (c.kind == CellKind::trailHalf && column > 1) {
        cells_[index(row, column - 1)] = TextCell{};
    }
    cells_[index(row, column)] = TextCell{};
}

// Blank cells take the default normal white, not the current colour.
void TextScreen::blankRow(int row) { std::fill_n(cells_.begin() + index(row, 1), columnCount, TextCell{}); }

}  // namespace codon
