// The picture of one creature: its 201 x 201 viewport in the window's colours.
#pragma once

#include <string_view>

#include "display/screen_image.h"
#include "expression/creature_geometry.h"

namespace codon {

// The creature of dna on a black viewport, one pixel per world unit, scaled by a whole factor.
RgbImage creaturePicture(std::string_view dna, int scale = 1);

}  // namespace codon
