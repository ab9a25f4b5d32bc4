// Glyph lookup in the generated font tables, and the box that stands for a code with no glyph.
#include "display/font.h"

#include <algorithm>
#include <array>

#include "display/font_data.h"

namespace codon {
namespace {

// An outline one pixel inside the cell's right and bottom edges, so that two boxes side by side
// stay two boxes.
template <int Width>
std::array<std::uint8_t, Width * 2> makeBox() {
    constexpr int bytesPerRow = Width / 8;
    std::array<std::uint8_t, Width * 2> bits{};
    const int left = Width == 16 ? 1 : 0;
    const int right = Width - 2;
    const auto setPixel = [&](int x, int y) {
        bits[y * bytesPerRow + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    };
    for (int x = left; x <= right; ++x) {
        setPixel(x, 1);
        setPixel(x, 14);
    }
    for (int y = 1; y <= 14; ++y) {
        setPixel(left, y);
        setPixel(right, y);
    }
    return bits;
}

const auto narrowBox = makeBox<8>();
const auto wideBox = makeBox<16>();

}  // namespace

std::optional<Glyph> findSingleByteGlyph(std::uint8_t byte) {
    if (!fontdata::singleBytePresent[byte]) return std::nullopt;
    return Glyph{8, fontdata::singleByteGlyphs[byte]};
}

std::optional<Glyph> findDoubleByteGlyph(std::uint8_t lead, std::uint8_t trail) {
    const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
    const std::uint16_t* end = fontdata::doubleByteCodes + fontdata::doubleByteCount;
    const std::uint16_t* found = std::lower_bound(fontdata::doubleByteCodes, end, code);
    if (found == end || *found != code) return std::nullopt;
    return Glyph{16, fontdata::doubleByteGlyphs[found - fontdata::doubleByteCodes]};
}

Glyph missingGlyph(int width) {
    return width == 16 ? Glyph{16, wideBox.data()} : Glyph{8, narrowBox.data()};
}

Glyph singleByteGlyphOrBox(std::uint8_t byte) {
    if (auto glyph = findSingleByteGlyph(byte)) return *glyph;
    return missingGlyph(8);
}

Glyph doubleByteGlyphOrBox(std::uint8_t lead, std::uint8_t trail) {
    if (auto glyph = findDoubleByteGlyph(lead, trail)) return *glyph;
    return missingGlyph(16);
}

}  // namespace codon
