// Clipped rectangles, lines and copies on RgbImage.
#include "pictures/image_drawing.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "machine/text_screen.h"

namespace codon {

// Pixels lie row after row, three bytes each, so every routine here turns coordinates into byte
// offsets from the image's width. Rectangles and copies cut their bounds to the image once and
// then move whole row spans, while a line tests each of its pixels. fitText touches no image: it
// shortens a caption by counting bytes, before the caption is drawn.
void fillRect(RgbImage& image, int x, int y, int width, int height, Rgb colour) {
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min(x + width, image.width);
    const int bottom = std::min(y + height, image.height);
    if (left >= right || top >= bottom) return;
    // The first row's span is painted pixel by pixel and the rows under it are copies of it: a
    // creature is a few hundred rectangles, each many pixels wide.
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 3;
    const std::size_t spanBytes = static_cast<std::size_t>(right - left) * 3;
    std::uint8_t* first = image.rgb.data() + static_cast<std::size_t>(top) * rowBytes + left * 3;
    for (std::size_t i = 0; i < spanBytes; i += 3) {
        first[i] = colour.r;
        first[i + 1] = colour.g;
        first[i + 2] = colour.b;
    }
    for (int row = top + 1; row < bottom; ++row) {
        std::memcpy(first + static_cast<std::size_t>(row - top) * rowBytes, first, spanBytes);
    }
}

// A Bresenham walk: dy is kept negative, and error says which axis is behind. From (0,0) to (3,1)
// it sets (0,0), (1,0), (2,1), (3,1).
void drawLine(RgbImage& image, int x0, int y0, int x1, int y1, Rgb colour) {
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int stepX = x0 < x1 ? 1 : -1;
    const int stepY = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        // Points outside are skipped but still walked, so a line may enter the image part-way.
        if (x0 >= 0 && y0 >= 0 && x0 < image.width && y0 < image.height) {
            image.set(x0, y0, colour);
        }
        if (x0 == x1 && y0 == y1) return;
        // Taken once, so that both tests see the same error and one turn can step diagonally.
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x0 += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            y0 += stepY;
        }
    }
}

void copyImage(RgbImage& target, const RgbImage& source, int x, int y) {
    const int left = std::max(x, 0);
    const int right = std::min(x + source.width, target.width);
    if (left >= right) return;
    const std::size_t spanBytes = static_cast<std::size_t>(right - left) * 3;
    // A negative y skips the source rows above the target, as left - x skips columns: x = -3
    // starts at source column 3.
    for (int row = std::max(0, -y); row < source.height; ++row) {
        const int targetRow = y + row;
        if (targetRow >= target.height) break;
        std::memcpy(target.rgb.data() + (static_cast<std::size_t>(targetRow) * target.width + left) * 3,
                    source.rgb.data() + (static_cast<std::size_t>(row) * source.width + (left - x)) * 3,
                    spanBytes);
    }
}

std::string fitText(std::string_view shiftJis, int maxWidth) {
    if (textWidth(shiftJis) <= maxWidth) return std::string(shiftJis);
    const std::string ellipsis = "...";
    const int room = maxWidth - textWidth(ellipsis);
    std::size_t end = 0;
    while (end < shiftJis.size()) {
        const bool pair = isShiftJisLeadByte(static_cast<std::uint8_t>(shiftJis[end])) &&
                          end + 1 < shiftJis.size();
        const std::size_t next = end + (pair ? 2 : 1);
        if (static_cast<int>(next) * fontCellWidth > room) break;
        end = next;
    }
    // With maxWidth below 24 room is negative, no character fits and the result is empty.
    return std::string(shiftJis.substr(0, end)) + (room >= 0 ? ellipsis : "");
}

}  // namespace codon
