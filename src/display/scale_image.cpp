// Whole-factor enlargement of a picture, each pixel becoming a square block.
#include <algorithm>
#include <stdexcept>

#include "display/screen_image.h"

namespace codon {

RgbImage scaleImage(const RgbImage& image, int factor) {
    if (factor < 1) throw std::invalid_argument("the scale factor must be 1 or more");
    if (factor == 1) return image;
    RgbImage scaled(image.width * factor, image.height * factor);
    const std::size_t scaledRowBytes = static_cast<std::size_t>(scaled.width) * 3;
    for (int y = 0; y < image.height; ++y) {
        std::uint8_t* out = &scaled.rgb[static_cast<std::size_t>(y) * factor * scaledRowBytes];
        const std::uint8_t* in = &image.rgb[static_cast<std::size_t>(y) * image.width * 3];
        for (int x = 0; x < image.width; ++x)
            for (int k = 0; k < factor; ++k, out += 3) {
                out[0] = in[x * 3];
                out[1] = in[x * 3 + 1];
                out[2] = in[x * 3 + 2];
            }
        // The first scaled row of the block is complete; the others are copies of it.
        const std::uint8_t* first = &scaled.rgb[static_cast<std::size_t>(y) * factor * scaledRowBytes];
        for (int k = 1; k < factor; ++k) {
            std::uint8_t* copy = &scaled.rgb[(static_cast<std::size_t>(y) * factor + k) * scaledRowBytes];
            std::copy(first, first + scaledRowBytes, copy);
        }
    }
    return scaled;
}

}  // namespace codon
