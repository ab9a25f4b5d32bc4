// The screen as the user sees it: the visible graphics page with the text layer drawn over it.
#include <cstring>

#include "display/font.h"
#include "display/screen_image.h"
#include "machine/graphics_plane.h"
#include "machine/text_screen.h"

namespace codon {
namespace {

constexpr int cellWidth = 8;
constexpr int cellHeight = 16;

void putPixel(RgbImage& image, int x, int y, Rgb c) {
    std::uint8_t* p = &image.rgb[(static_cast<std::size_t>(y) * image.width + x) * 3];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
}

// For each row byte of a glyph, the eight pixels it sets as byte masks, leftmost pixel first
// in memory, so that a cell's row is drawn with a few whole-word operations.
struct GlyphRowMasks {
    std::uint8_t bytes[256][8];
    constexpr GlyphRowMasks() : bytes() {
        for (int bits = 0; bits < 256; ++bits) {
            for (int x = 0; x < 8; ++x) bytes[bits][x] = ((bits >> (7 - x)) & 1) ? 0xFF : 0x00;
        }
    }
};
constexpr GlyphRowMasks glyphRowMasks;

// One half-width cell: columns glyphColumn..glyphColumn+7 of the glyph, so that each half of a
// double-byte character draws its own half with its own attribute. A glyph's pixels take the
// ink; the others keep the graphics beneath, or in a reverse cell take its colour.
void drawCell(std::uint8_t* codes, int left, int top, const Glyph& glyph, int glyphColumn,
              int attributeCode) {
    const auto colour = static_cast<std::uint8_t>(attributeCode & 7);
    const bool reverse = (attributeCode & attribute::reverseBit) != 0;
    constexpr std::uint64_t everyByte = 0x0101010101010101ull;
    const std::uint64_t ink = everyByte * (reverse ? 0 : colour);
    const std::uint64_t paper = everyByte * colour;
    const int bytesPerRow = glyph.width / 8;
    std::uint8_t* rowStart = codes + static_cast<std::size_t>(top) * GraphicsPlane::width + left;
    for (int y = 0; y < cellHeight; ++y, rowStart += GraphicsPlane::width) {
        const unsigned bits = glyph.bits[y * bytesPerRow + glyphColumn / 8];
        if (!reverse && bits == 0) continue;
        std::uint64_t mask = 0;
        std::memcpy(&mask, glyphRowMasks.bytes[bits], 8);
        std::uint64_t row = paper;
        if (!reverse) std::memcpy(&row, rowStart, 8);
        row = (row & ~mask) | (ink & mask);
        std::memcpy(rowStart, &row, 8);
    }
}

}  // namespace

void composeScreenCodes(const TextScreen& screen, const GraphicsPlane& plane, bool blinkLit,
                        std::vector<std::uint8_t>& codes) {
    constexpr std::size_t pixelCount = static_cast<std::size_t>(GraphicsPlane::width) *
                                       GraphicsPlane::height;
    codes.resize(pixelCount);
    // Eight pixels a word: a byte-wide loop is neither unrolled nor vectorised at -O2, and the
    // page is composed for every frame shown.
    static_assert(pixelCount % 8 == 0);
    const std::uint8_t* page = plane.pagePixels(plane.visiblePage());
    std::uint8_t* out = codes.data();
    for (std::size_t i = 0; i < pixelCount; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, page + i, 8);
        word &= 0x0707070707070707ull;
        std::memcpy(out + i, &word, 8);
    }

    for (int row = 1; row <= TextScreen::rowCount; ++row) {
        for (int column = 1; column <= TextScreen::columnCount; ++column) {
            const TextCell& cell = screen.cell(row, column);
            if ((cell.attribute & attribute::blinkBit) && !blinkLit) continue;
            if (cell.isBlank() && !(cell.attribute & attribute::reverseBit)) continue;
            Glyph glyph;
            int glyphColumn = 0;
            switch (cell.kind) {
            case CellKind::single:
                glyph = singleByteGlyphOrBox(cell.byte);
                break;
            case CellKind::leadHalf:
                glyph = doubleByteGlyphOrBox(cell.byte, cell.trailByte);
                break;
            case CellKind::trailHalf:
                glyph = doubleByteGlyphOrBox(cell.byte, cell.trailByte);
                glyphColumn = cellWidth;
                break;
            }
            drawCell(codes.data(), (column - 1) * cellWidth, (row - 1) * cellHeight, glyph, glyphColumn,
                     cell.attribute);
        }
    }
}

RgbImage composeScreen(const TextScreen& screen, const GraphicsPlane& plane, bool blinkLit) {
    std::vector<std::uint8_t> codes;
    composeScreenCodes(screen, plane, blinkLit, codes);
    RgbImage image(GraphicsPlane::width, GraphicsPlane::height);
    std::uint8_t table[8][3];
    for (int code = 0; code < 8; ++code) {
        const Rgb c = screenPalette()[code];
        table[code][0] = c.r;
        table[code][1] = c.g;
        table[code][2] = c.b;
    }
    std::uint8_t* out = image.rgb.data();
    for (const std::uint8_t code : codes) {
        out[0] = table[code][0];
        out[1] = table[code][1];
        out[2] = table[code][2];
        out += 3;
    }
    return image;
}

int drawText(RgbImage& image, int x, int y, std::string_view shiftJis, Rgb colour) {
    int penX = x;
    std::size_t i = 0;
    while (i < shiftJis.size()) {
        const auto byte = static_cast<std::uint8_t>(shiftJis[i]);
        Glyph glyph;
        if (isShiftJisLeadByte(byte) && i + 1 < shiftJis.size() &&
            isShiftJisTrailByte(static_cast<std::uint8_t>(shiftJis[i + 1]))) {
            glyph = doubleByteGlyphOrBox(byte, static_cast<std::uint8_t>(shiftJis[i + 1]));
            i += 2;
        } else {
            glyph = singleByteGlyphOrBox(byte);
            i += 1;
        }
        for (int gy = 0; gy < Glyph::height; ++gy) {
            const int py = y + gy;
            if (py < 0 || py >= image.height) continue;
            for (int gx = 0; gx < glyph.width; ++gx) {
                const int px = penX + gx;
                if (px < 0 || px >= image.width) continue;
                if (glyph.isSet(gx, gy)) putPixel(image, px, py, colour);
            }
        }
        penX += glyph.width;
    }
    return penX - x;
}

}  // namespace codon
