// Pictures of the emulated screen: the eight-colour palette, composition of the visible graphics
// page under the text layer, text drawn with the built-in font, and PNG files.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace codon {

class TextScreen;
class GraphicsPlane;

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

// The screen's eight-colour digital palette, indexed by colour code 0-7 (full-intensity primaries).
const std::array<Rgb, 8>& screenPalette();

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // width * height * 3, rows top to bottom

    RgbImage() = default;
    RgbImage(int w, int h, Rgb fill = {});
    void set(int x, int y, Rgb c);
    Rgb at(int x, int y) const;
};

// A picture with transparency, for icons: 8-bit RGBA, not premultiplied, rows top to bottom.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4

    RgbaImage() = default;
    RgbaImage(int w, int h);  // wholly transparent
};

// The 640 x 400 screen as shown: the visible page, and over it the text layer (a blank
// non-reverse cell shows the graphics; a glyph's pixels in its colour; a reverse cell filled with
// its colour and its glyph in black). Blinking cells are lit when blinkLit is true.
RgbImage composeScreen(const TextScreen& screen, const GraphicsPlane& plane, bool blinkLit);
// The same screen as colour codes 0-7, one byte a pixel, rows top to bottom, into codes (made
// 640 x 400 long): a third of the picture's bytes, for a front-end that applies the palette itself.
void composeScreenCodes(const TextScreen& screen, const GraphicsPlane& plane, bool blinkLit,
                        std::vector<std::uint8_t>& codes);

// Draws Shift-JIS text with the built-in font (8 x 16 and 16 x 16 glyphs) with its top-left
// corner at (x, y); returns the width drawn. A byte sequence with no glyph shows as a box.
int drawText(RgbImage& image, int x, int y, std::string_view shiftJis, Rgb colour);

// Scales by a whole factor (nearest neighbour).
RgbImage scaleImage(const RgbImage& image, int factor);

// Writes an 8-bit RGB PNG through libpng. Throws std::runtime_error naming the file.
void writePng(const std::filesystem::path& path, const RgbImage& image);
// The same into an open stream (standard output); name is what a failure calls it.
void writePng(std::FILE* stream, const std::string& name, const RgbImage& image);
// An 8-bit RGBA PNG, to a file or an open stream.
void writePng(const std::filesystem::path& path, const RgbaImage& image);
void writePng(std::FILE* stream, const std::string& name, const RgbaImage& image);

}  // namespace codon
