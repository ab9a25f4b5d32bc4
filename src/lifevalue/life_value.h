// The life value: the border test, the block diversity term and the mirror symmetry term, read
// from the pixels of a drawn creature.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/graphics_plane.h"

namespace codon {

// sampleGrid[i][j] is the colour at world (12i - 90, 12j - 90).
using SampleGrid = std::array<std::array<std::int16_t, 16>, 16>;

// blockTerm + symmetryTerm of a grid of samples (the border test is the caller's).
float lifeValueOfSamples(const SampleGrid& grid);

// Selects page as active and visiblePage as visible, then scores the creature drawn there.
float evaluateLifeValue(int page, int visiblePage, GraphicsPlane& plane);

// The same value from the clipped device rectangles of a creature, without painting.
float lifeValueOfRects(const std::vector<std::pair<DeviceRect, int>>& rects);

// The life value of a DNA text without painting and without a list of rectangles: the samples
// are taken as the pen goes, and the reading stops once the creature touches its border.
float lifeValueWithoutPainting(std::string_view dna);

}  // namespace codon
