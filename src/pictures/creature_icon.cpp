// Scaling the creature's picture onto a transparent icon by area averaging.
#include "pictures/creature_icon.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "pictures/creature_picture.h"

namespace codon {

namespace {

struct Box {
    int left = creatureSide, top = creatureSide, right = -1, bottom = -1;  // inclusive
    bool empty() const { return right < left; }
};

bool isCreaturePixel(const RgbImage& picture, int x, int y) {
    const Rgb background = screenPalette()[0];
    const Rgb c = picture.at(x, y);
    return c.r != background.r || c.g != background.g || c.b != background.b;
}

Box creatureBox(const RgbImage& picture) {
    Box box;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (!isCreaturePixel(picture, x, y)) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    }
    if (box.empty()) box = Box{0, 0, creatureSide - 1, creatureSide - 1};
    return box;
}

// The length of [a0, a1) within [b0, b1).
std::int64_t overlap(std::int64_t a0, std::int64_t a1, std::int64_t b0, std::int64_t b1) {
    return std::max<std::int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
}

}  // namespace

RgbaImage creatureIcon(std::string_view dna, int side) {
    if (side < smallestIconSide || side > largestIconSide) {
        throw std::invalid_argument("an icon's side must lie between " + std::to_string(smallestIconSide) +
                                    " and " + std::to_string(largestIconSide));
    }
    const RgbImage picture = creaturePicture(dna, 1);
    const Box box = creatureBox(picture);
    const int boxSide = std::max(box.right - box.left + 1, box.bottom - box.top + 1);
    // The square of picture pixels the icon shows: the box's longer side and a margin of a
    // sixteenth on each side, so that the creature does not touch the icon's edge.
    const std::int64_t span = boxSide + 2 * std::max(1, boxSide / 16);
    // Lengths are counted in units of 1 / (2 * side) picture pixels: a picture pixel is 2 * side
    // units, an icon pixel 2 * span, and the square's origin, half a pixel off when the box and
    // the square differ in parity, is still a whole number of units.
    const std::int64_t pixelUnits = 2 * side;
    const std::int64_t iconUnits = 2 * span;
    const std::int64_t originX = side * (box.left + box.right + 1 - span);
    const std::int64_t originY = side * (box.top + box.bottom + 1 - span);
    RgbaImage icon(side, side);
    for (int iy = 0; iy < side; ++iy) {
        const std::int64_t y0 = originY + iy * iconUnits, y1 = y0 + iconUnits;
        const int firstRow = static_cast<int>(std::max<std::int64_t>(0, y0 / pixelUnits - 1));
        const int lastRow = static_cast<int>(std::min<std::int64_t>(creatureSide - 1, y1 / pixelUnits + 1));
        for (int ix = 0; ix < side; ++ix) {
            const std::int64_t x0 = originX + ix * iconUnits, x1 = x0 + iconUnits;
            const int firstColumn = static_cast<int>(std::max<std::int64_t>(0, x0 / pixelUnits - 1));
            const int lastColumn = static_cast<int>(
                std::min<std::int64_t>(creatureSide - 1, x1 / pixelUnits + 1));
            std::int64_t covered = 0, red = 0, green = 0, blue = 0;
            for (int y = firstRow; y <= lastRow; ++y) {
                const std::int64_t rows = overlap(y0, y1, y * pixelUnits, (y + 1) * pixelUnits);
                if (rows == 0) continue;
                for (int x = firstColumn; x <= lastColumn; ++x) {
                    if (!isCreaturePixel(picture, x, y)) continue;
                    const std::int64_t area = rows * overlap(x0, x1, x * pixelUnits, (x + 1) * pixelUnits);
                    const Rgb c = picture.at(x, y);
                    covered += area;
                    red += area * c.r;
                    green += area * c.g;
                    blue += area * c.b;
                }
            }
            if (covered == 0) continue;
            std::uint8_t* out = &icon.rgba[(static_cast<std::size_t>(iy) * side + ix) * 4];
            // Rounded to the nearest: the colour of the covered part, and how much is covered.
            out[0] = static_cast<std::uint8_t>((2 * red + covered) / (2 * covered));
            out[1] = static_cast<std::uint8_t>((2 * green + covered) / (2 * covered));
            out[2] = static_cast<std::uint8_t>((2 * blue + covered) / (2 * covered));
            const std::int64_t whole = iconUnits * iconUnits;
            out[3] = static_cast<std::uint8_t>((2 * 255 * covered + whole) / (2 * whole));
        }
    }
    return icon;
}

}  // namespace codon
