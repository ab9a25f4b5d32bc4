// The expression interpreter: turns a DNA text into a creature of filled rectangles, echoing its
// codons into the text window.
#pragma once

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "expression/creature_geometry.h"
#include "machine/graphics_plane.h"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace codon {

class TextScreen;

// One rectangle the pen fills, both corners in world coordinates.
struct PenBox {
    float x1, y1, x2, y2;
    int colour;  // 1..6
};

// What reading a DNA text produces, in order: the text echoed (codons, and skipped stretches in
// red) and the boxes filled.
class ExpressionSink {
public:
    virtual ~ExpressionSink() = default;
    virtual void echoCodon(std::string_view threeCharacters) = 0;
    virtual void echoSkipped(std::string_view stretch) = 0;
    virtual void fill(const PenBox& box) = 0;
};

// Reads the DNA codon by codon from the first letter and reports each step to the sink.
void interpretGene(std::string_view dna, ExpressionSink& sink);

// Draws the creature on activePage (view set to the creature viewport, cleared first) while
// visiblePage is shown, echoing the codons into rows 16-25 unless activePage = 1 and
// visiblePage = 0. Leaves the view set, the text window at rows 1-25, cursor at (1, 1).
void expressGene(int activePage, int visiblePage, std::string_view dna, TextScreen& screen,
                 GraphicsPlane& plane);

// World to device under the world window the program sets, (-320, -269) to (319, 130): column
// (double)x + 320 and row 130 - (double)y, each rounded to the nearest whole number, ties to even.
// The same rule as GraphicsPlane::worldToDevice with that window, without needing a plane.
// Both sums are exact in double precision, so the only rounding is the final one.
inline DevicePoint creatureWorldToDevice(float x, float y) {
    return DevicePoint{roundToDevicePixel(static_cast<double>(x) + 320.0),
                       roundToDevicePixel(130.0 - static_cast<double>(y))};
}

// A pen coordinate rounded in single precision to the nearest whole number, ties to even; far
// values are first brought within +-2e9 so that the result and a few hundred more fit an int.
inline int roundPenCoordinate(float x) {
    constexpr float limit = 2.0e9f;
#if defined(__SSE2__)
    const __m128 clamped = _mm_min_ss(_mm_max_ss(_mm_set_ss(x), _mm_set_ss(-limit)), _mm_set_ss(limit));
    return _mm_cvtss_si32(clamped);
#else
    return roundToDevicePixel(static_cast<double>(x < -limit ? -limit : (x > limit ? limit : x)));
#endif
}

// The device pixel of a pen corner for clipping: x rounded, plus 320, is the column that
// creatureWorldToDevice gives, because 320 is even and a shift by an even number keeps each
// tie's even neighbour even; 130 minus the rounded y is its row, as rounding ties to even is
// symmetric about 0. Rounding the float itself spares two conversions to double per corner.
// The two differ only far outside the viewport (where creatureWorldToDevice stops at +-1e9),
// which clipping maps to the same edge.
inline DevicePoint penCornerPixel(float x, float y) {
    return DevicePoint{roundPenCoordinate(x) + 320, 130 - roundPenCoordinate(y)};
}

// The box mapped to device pixels and clipped to the creature viewport; false when it lies
// wholly outside.
inline bool clipToCreatureViewport(const PenBox& box, DeviceRect& clipped) {
    const DevicePoint a = penCornerPixel(box.x1, box.y1);
    const DevicePoint b = penCornerPixel(box.x2, box.y2);
    clipped.left = std::max(std::min(a.x, b.x), creatureViewport.left);
    clipped.top = std::max(std::min(a.y, b.y), creatureViewport.top);
    clipped.right = std::min(std::max(a.x, b.x), creatureViewport.right);
    clipped.bottom = std::min(std::max(a.y, b.y), creatureViewport.bottom);
    return clipped.left <= clipped.right && clipped.top <= clipped.bottom;
}

// The boxes of a creature mapped to device pixels and clipped to the creature viewport, in
// drawing order; boxes wholly outside are left out. Used for scoring without painting.
std::vector<std::pair<DeviceRect, int>> clippedCreatureRects(std::string_view dna);
// The same into a caller's vector (cleared first), so that a batch run reuses its storage.
void clippedCreatureRects(std::string_view dna, std::vector<std::pair<DeviceRect, int>>& rects);

}  // namespace codon
