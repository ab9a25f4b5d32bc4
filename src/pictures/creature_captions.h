// The two caption lines under a creature in a film frame and a sheet tile: the screen's Japanese
// labels with the English words beside them, as the plot's axes carry them.
#pragma once

#include <cstdint>
#include <string>

#include "pictures/image_drawing.h"

namespace codon {

// "誕生世代 generation N" and "生命値 life value V", N and V in the screen's printed form.
std::string generationCaption(std::int32_t birthGeneration);
std::string lifeValueCaption(float lifeValue);

// The widest either caption can be: a ten-digit generation with its sign, or a life value in E
// notation, each 31 bytes with its trailing blank. A picture narrower than this is widened so
// that no number is ever cut.
inline constexpr int widestCaptionWidth = 31 * fontCellWidth;

}  // namespace codon
