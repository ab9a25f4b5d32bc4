// Painting a creature's clipped rectangles straight into a picture of its viewport.
#include "pictures/creature_picture.h"

#include "pictures/image_drawing.h"
#include "expression/expression.h"

namespace codon {

RgbImage creaturePicture(std::string_view dna, int scale) {
    const auto& palette = screenPalette();
    RgbImage picture(creatureSide * scale, creatureSide * scale, palette[0]);
    // Later rectangles cover earlier ones, as on the page.
    for (const auto& [rect, colour] : clippedCreatureRects(dna)) {
        fillRect(picture, (rect.left - creatureViewport.left) * scale,
                 (rect.top - creatureViewport.top) * scale, (rect.right - rect.left + 1) * scale,
                 (rect.bottom - rect.top + 1) * scale, palette[colour & 7]);
    }
    return picture;
}

}  // namespace codon
