// The tables of the built-in screen font, written at build time by tools/make_font from GNU
// Unifont's Japanese glyphs; font.h is the interface the rest of the display uses.
#pragma once

#include <cstddef>
#include <cstdint>

namespace codon::fontdata {

// Single-byte characters: 256 glyphs of 16 rows, one byte per row, leftmost pixel in the high
// bit. singleBytePresent[b] is 1 when byte b has a glyph.
extern const std::uint8_t singleBytePresent[256];
extern const std::uint8_t singleByteGlyphs[256][16];

// Double-byte characters: codes (lead << 8 | trail) in ascending order, and for each one 16 rows
// of two bytes, left byte first, leftmost pixel in the high bit.
extern const std::size_t doubleByteCount;
extern const std::uint16_t doubleByteCodes[];
extern const std::uint8_t doubleByteGlyphs[][32];

}  // namespace codon::fontdata
