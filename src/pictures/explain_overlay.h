// The picture that explains a life value: the sample points in their colours, the blocks with
// their shares of blockTerm, the samples that repeat at mirror positions and where a creature
// first reaches the border, drawn over a creature picture or over a window's viewport.
#pragma once

#include <string_view>

#include "lifevalue/life_value_terms.h"
#include "display/screen_image.h"

namespace codon {

// Draws the overlay for terms over a creature already shown in image: (x, y) is where the
// viewport's top-left pixel (world (-100, 100)) lies and scale the pixels per world unit. The
// creature is dimmed to half brightness under the marks. Marks for the border lie up to 7
// pixels outside the viewport; everything is clipped to the image.
void drawExplainOverlay(RgbImage& image, int x, int y, int scale, const LifeValueTerms& terms);

// The legend of the overlay with the life value and its terms, top-left at (x, y); returns the
// height it took. explainLegendWidth pixels wide.
inline constexpr int explainLegendWidth = 312;
int drawExplainLegend(RgbImage& image, int x, int y, const LifeValueTerms& terms);

// The creature of dna scaled by scale, the overlay over it and the legend beside it.
RgbImage explainPicture(std::string_view dna, int scale);

// The scale render --explain uses unless told: the smallest at which every block's number sits
// clear of its neighbours' in the built-in font.
inline constexpr int defaultExplainScale = 3;

}  // namespace codon
