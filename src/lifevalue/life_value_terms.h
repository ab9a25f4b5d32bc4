// The life value taken apart: the border test's outcome, each block's share of blockTerm and
// each mirror group's share of symmetryTerm, for showing why a creature scores what it scores.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "lifevalue/life_value.h"
#include "machine/graphics_plane.h"

namespace codon {

struct LifeValueTerms {
    // The colour of every sample point, as the scoring reads it.
    SampleGrid samples{};
    // blockShares[4 * bi + bj]: 256 minus the sum of the squared colour counts of the 4 x 4
    // block whose first sample is (3 bi, 3 bj).
    std::array<int, 16> blockShares{};
    // groupShares[8 * p + q]: what the mirror group of sample (p, q) adds to symmetryTerm.
    std::array<int, 64> groupShares{};
    int blockTerm = 0;
    int symmetryTerm = 0;
    bool reachesBorder = false;
    // The first rectangle, in drawing order, that paints a pixel of the border ring, clipped to
    // the viewport, in device pixels; only when reachesBorder.
    std::optional<DeviceRect> firstBorderRect;
    int firstBorderColour = 0;

    // The life value these terms give: 0 once the border is reached (the terms are then what
    // the samples would have scored), otherwise the sum of the two terms.
    float lifeValue() const { return reachesBorder ? 0.0f : static_cast<float>(blockTerm + symmetryTerm); }
};

// The two terms and their shares of a grid of samples; the border is not looked at.
LifeValueTerms lifeValueTermsOfSamples(const SampleGrid& samples);

// The whole breakdown of a DNA text's creature, from its clipped rectangles without painting a
// page. Unlike the scoring, the samples are taken even when the creature reaches the border.
LifeValueTerms lifeValueTerms(std::string_view dna);

}  // namespace codon
