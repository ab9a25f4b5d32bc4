// Plain drawing on an RgbImage for the batch pictures: filled rectangles, lines, copies, and
// the width of a text in the built-in font. Everything is clipped to the image.
#pragma once

#include <string>
#include <string_view>

#include "display/screen_image.h"

namespace codon {

void fillRect(RgbImage& image, int x, int y, int width, int height, Rgb colour);
// Both end points included.
void drawLine(RgbImage& image, int x0, int y0, int x1, int y1, Rgb colour);
void copyImage(RgbImage& target, const RgbImage& source, int x, int y);

// The font draws a single-byte character 8 pixels wide and a double-byte one 16, so a text is
// eight pixels per byte.
constexpr int fontCellWidth = 8;
constexpr int fontHeight = 16;
inline int textWidth(std::string_view shiftJis) {
    return static_cast<int>(shiftJis.size()) * fontCellWidth;
}

// The longest start of the text, cut between characters, that is at most maxWidth pixels wide;
// "..." ends a text that had to be cut.
std::string fitText(std::string_view shiftJis, int maxWidth);

}  // namespace codon
