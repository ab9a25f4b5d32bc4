// The eight-colour palette and the plain RGB picture the display layer composes into.
#include <stdexcept>
#include <string>

#include "display/screen_image.h"

namespace codon {

// Supplies the shared palette and the storage and pixel access of the pictures. The palette is
// built on the first call and handed out by reference from then on. Pixels lie row after row
// without padding, and RgbImage's set and at both take their byte position from offsetOf, which
// throws std::out_of_range before a byte is touched.
const std::array<Rgb, 8>& screenPalette() {
    // The colour code is a bit set: 1 blue, 2 green, 4 red, each at full intensity, so 3 is cyan,
    // 5 magenta, 6 yellow and 7 white.
    static const std::array<Rgb, 8> palette = [] {
        std::array<Rgb, 8> colours{};
        for (int code = 0; code < 8; ++code) {
            colours[code] = Rgb{static_cast<std::uint8_t>(code & 4 ? 0xFF : 0),
                                static_cast<std::uint8_t>(code & 2 ? 0xFF : 0),
                                static_cast<std::uint8_t>(code & 1 ? 0xFF : 0)};
        }
        return colours;
    }();
    return palette;
}

RgbImage::RgbImage(int w, int h, Rgb fill) : width(w), height(h) {
    if (w < 0 || h < 0) throw std::invalid_argument("an image cannot have a negative size");
    rgb.assign(static_cast<std::size_t>(w) * h * 3, fill.r);
    // Every byte already holds fill.r, so a grey fill, the default black included, is complete;
    // unequal channels need the loop.
    if (fill.r == fill.g && fill.g == fill.b) return;
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = fill.r;
        rgb[i + 1] = fill.g;
        rgb[i + 2] = fill.b;
    }
}

RgbaImage::RgbaImage(int w, int h) : width(w), height(h) {
    if (w < 0 || h < 0) throw std::invalid_argument("an image cannot have a negative size");
    rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
}

namespace {
std::size_t offsetOf(const RgbImage& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") lies outside the image");
    }
    // Widened before multiplying, so the product is not computed in int. In a picture 640 wide,
    // pixel (2, 1) starts at (640 + 2) * 3 = 1926.
    return (static_cast<std::size_t>(y) * image.width + x) * 3;
}
}  // namespace

void RgbImage::set(int x, int y, Rgb c) {
    const std::size_t at = offsetOf(*this, x, y);
    rgb[at] = c.r;
    rgb[at + 1] = c.g;
    rgb[at + 2] = c.b;
}

Rgb RgbImage::at(int x, int y) const {
    const std::size_t offset = offsetOf(*this, x, y);
    return Rgb{rgb[offset], rgb[offset + 1], rgb[offset + 2]};
}

}  // namespace codon
