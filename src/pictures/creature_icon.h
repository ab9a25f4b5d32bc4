// The creature as an icon: its coloured pixels alone, centred on a transparent square.
#pragma once

#include <string_view>

#include "display/screen_image.h"

namespace codon {

inline constexpr int smallestIconSide = 16;
inline constexpr int largestIconSide = 1024;

// The creature of dna on a transparent side x side square: the box around its non-black pixels
// is centred and scaled to fill the square less a thin margin. Each icon pixel averages the
// picture area it covers, so that small icons keep the creature's shape and colours and its
// edges blend into the background. Integer arithmetic throughout: the same icon on every machine.
RgbaImage creatureIcon(std::string_view dna, int side);

}  // namespace codon
