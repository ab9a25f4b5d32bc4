// The life value taken apart from a page as it is shown: what the window's overlay explains is
// the creature on display, read from its pixels, whatever DNA the run has moved on to since.
#pragma once

#include "lifevalue/life_value_terms.h"
#include "machine/graphics_plane.h"

namespace codon {

// The samples, both terms and the border test of the creature on page, read as the scoring
// reads it. When the creature reaches the border, firstBorderRect is the one ring pixel where
// the scoring's scan first finds it.
LifeValueTerms lifeValueTermsOfPage(const GraphicsPlane& plane, int page);

}  // namespace codon
