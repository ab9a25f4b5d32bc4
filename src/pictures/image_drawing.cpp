// Clipped rectangles, lines and copies on RgbImage.
#include "pictures/image_drawing.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "machine/text_screen.h"

namespace codon {

// Draws on an image pixel by pixel, leaving out whatever falls outside it, and cuts texts to a
// pixel width. Rectangles are clipped once, before the loops, while lines and copies test each
// position, so callers may pass coordinates partly or wholly off the image. The functions share no
// state, and a pixel written replaces the one before.
void fillRect(RgbImage& image, int x, int y, int width, int height, Rgb colour) {
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min(x + width, image.width);
    const int bottom = std::min(y + height, image.height);
    for (int row = top; row < bottom; ++row) {
        for (int column = left; column < right; ++column) image.set(column, row, colour);
    }
}

void drawLine(RgbImage& image, int x0, int y0, int x1, int y1, Rgb colour) {
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int stepX = x0 < x1 ? 1 : -1;
    const int stepY = y0 < y1 ? 1 : -1;
    // Integer Bresenham: error tells which axis is due, and both may step in one round. From (0,
    // 0) to (3, 1) it starts at 2 and sets (0, 0), (1, 0), (2, 1) and (3, 1).
    int error = dx + dy;
    for (;;) {
        if (x0 >= 0 && y0 >= 0 && x0 < image.width && y0 < image.height) {
            image.set(x0, y0, colour);
        }
        if (x0 == x1 && y0 == y1) return;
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
    for (int row = 0; row < source.height; ++row) {
        const int targetRow = y + row;
        if (targetRow < 0 || targetRow >= target.height) continue;
        for (int column = 0; column < source.width; ++column) {
            const int targetColumn = x + column;
            if (targetColumn < 0 || targetColumn >= target.width) continue;
            target.set(targetColumn, targetRow, source.at(column, row));
        }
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
        // room already excludes the dots: ten single-byte characters at maxWidth 48 leave 24
        // pixels, so three characters and the dots remain. Below 24 pixels room is negative and
        // the result is empty.
        if (static_cast<int>(next) * fontCellWidth > room) break;
        end = next;
    }
    return std::string(shiftJis.substr(0, end)) + (room >= 0 ? ellipsis : "");
}

}  // namespace codon
