// Fuzz target: any byte string taken as DNA is drawn and scored on a page, from its rectangles
// and from its pen strokes alone; the three life values must agree and be whole numbers from 0
// to 7584.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "expression/expression.h"
#include "genefile/gene_record.h"
#include "lifevalue/life_value.h"
#include "machine/graphics_plane.h"
#include "machine/text_screen.h"

namespace {

struct Screen {
    codon::GraphicsPlane plane;
    codon::TextScreen screen{&plane};
    Screen() { plane.setWorldWindow(-320, -269, 319, 130); }
};

bool isLifeValue(float value) { return value >= 0.0f && value <= 7584.0f && std::floor(value) == value; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One plane for the whole run: a fresh one per input would cost more than the drawing.
    static Screen screen;
    const std::size_t length = size < codon::maxTextLength ? size : codon::maxTextLength;
    const std::string_view dna(reinterpret_cast<const char*>(data), length);

    // The low bits of the length pick the pages, so every echo and clearing mode is reached.
    const int activePage = static_cast<int>(length & 1);
    const int visiblePage = static_cast<int>((length >> 1) & 1);
    codon::expressGene(activePage, visiblePage, dna, screen.screen, screen.plane);
    const float painted = codon::evaluateLifeValue(activePage, visiblePage, screen.plane);
    const float fromRects = codon::lifeValueOfRects(codon::clippedCreatureRects(dna));
    const float streamed = codon::lifeValueWithoutPainting(dna);

    if (!isLifeValue(painted) || !isLifeValue(fromRects) || painted != fromRects || streamed != painted) {
        __builtin_trap();
    }
    return 0;
}
