// Reading a shown page's samples and border ring.
#include "insight/page_terms.h"

#include <array>
#include <optional>

#include "expression/expression.h"

namespace codon {

namespace {

// World (x, y) is device (x + 320, 130 - y); the viewport is world -100..100 both ways.
DevicePoint deviceOf(int x, int y) { return {x + 320, 130 - y}; }

int colourAt(const GraphicsPlane& plane, int page, int x, int y) {
    const DevicePoint at = deviceOf(x, y);
    return plane.pixel(page, at.x, at.y);
}

}  // namespace

LifeValueTerms lifeValueTermsOfPage(const GraphicsPlane& plane, int page) {
    SampleGrid samples{};
    for (int i = 0; i < 16; ++i) {
        for (int j = 0; j < 16; ++j) {
            samples[i][j] = static_cast<std::int16_t>(colourAt(plane, page, 12 * i - 90, 12 * j - 90));
        }
    }
    LifeValueTerms terms = lifeValueTermsOfSamples(samples);

    // The ring in the scoring's order: four pixels a step, top, bottom, left, right.
    for (int i = -100; i <= 100 && !terms.reachesBorder; ++i) {
        const std::array<std::pair<int, int>, 4> step = {{{i, 100}, {i, -100}, {-100, i}, {100, i}}};
        for (const auto& [x, y] : step) {
            const int colour = colourAt(plane, page, x, y);
            if (colour == 0) continue;
            const DevicePoint at = deviceOf(x, y);
            terms.reachesBorder = true;
            terms.firstBorderRect = DeviceRect{at.x, at.y, at.x, at.y};
            terms.firstBorderColour = colour;
            break;
        }
    }
    return terms;
}

}  // namespace codon
