// Test helpers: a plane and text screen set up as the program sets them, and the pixels of the
// creature viewport of one page.
#pragma once

#include <cstdint>
#include <vector>

#include "expression/expression.h"
#include "machine/graphics_plane.h"
#include "machine/text_screen.h"

namespace codon::testing {

struct CreatureScreen {
    GraphicsPlane plane;
    TextScreen screen{&plane};
    CreatureScreen() { plane.setWorldWindow(-320, -269, 319, 130); }
};

// Row by row, left to right, 201 x 201.
inline std::vector<std::uint8_t> viewportPixels(const GraphicsPlane& plane, int page) {
    std::vector<std::uint8_t> pixels;
    pixels.reserve(201 * 201);
    for (int y = creatureViewport.top; y <= creatureViewport.bottom; ++y) {
        for (int x = creatureViewport.left; x <= creatureViewport.right; ++x) {
            pixels.push_back(plane.pixel(page, x, y));
        }
    }
    return pixels;
}

}  // namespace codon::testing
