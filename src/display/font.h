// Glyph lookup in the built-in Shift-JIS screen font: 8 x 16 glyphs for single-byte characters,
// 16 x 16 glyphs for double-byte ones, and the box shown for a code with no glyph.
#pragma once

#include <cstdint>
#include <optional>

namespace codon {

struct Glyph {
    static constexpr int height = 16;
    int width = 0;  // 8 or 16
    const std::uint8_t* bits = nullptr;  // 16 rows of width / 8 bytes, leftmost pixel in the high bit

    bool isSet(int x, int y) const {
        const int bytesPerRow = width / 8;
        return (bits[y * bytesPerRow + x / 8] >> (7 - x % 8)) & 1;
    }
};

// True for a byte that may follow a Shift-JIS lead byte.
constexpr bool isShiftJisTrailByte(std::uint8_t b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

std::optional<Glyph> findSingleByteGlyph(std::uint8_t byte);
std::optional<Glyph> findDoubleByteGlyph(std::uint8_t lead, std::uint8_t trail);

// The outline box drawn in place of a code that has no glyph, 8 or 16 pixels wide, so that a
// stray byte is seen as such and never as a wrong character.
Glyph missingGlyph(int width);

// The glyph to draw: the font's, or the box.
Glyph singleByteGlyphOrBox(std::uint8_t byte);
Glyph doubleByteGlyphOrBox(std::uint8_t lead, std::uint8_t trail);

}  // namespace codon
