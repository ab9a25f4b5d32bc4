// Where a creature lies and where it is sampled: the viewport the pen's rectangles are clipped
// to, its side, the world of -100 to 100 it shows, and the 16 x 16 samples the life value reads,
// 12 world units apart. Every room that draws, scores or shows a creature takes its geometry
// from here.
#pragma once

#include "machine/graphics_plane.h"

namespace codon {

// The creature viewport in device pixels, edges included.
inline constexpr DeviceRect creatureViewport{220, 30, 420, 230};
// Its side in pixels, one pixel a world unit: the world runs from -creatureWorldEdge to
// creatureWorldEdge on both axes.
inline constexpr int creatureSide = creatureViewport.right - creatureViewport.left + 1;
inline constexpr int creatureWorldEdge = creatureSide / 2;
static_assert(creatureViewport.bottom - creatureViewport.top + 1 == creatureSide, "the viewport is square");
static_assert(2 * creatureWorldEdge + 1 == creatureSide, "the world has a middle pixel");

// A rectangle clipped to the viewport that reaches one of its edges.
constexpr bool reachesViewportEdge(const DeviceRect& rect) {
    return rect.left == creatureViewport.left || rect.right == creatureViewport.right ||
           rect.top == creatureViewport.top || rect.bottom == creatureViewport.bottom;
}

namespace sampling {

// Sample (i, j), i and j from 0 to sampleCount - 1, is at world (12i - 90, 12j - 90), which is
// device column 230 + 12i and row 220 - 12j.
inline constexpr int sampleCount = 16;
inline constexpr int sampleSpacing = 12;
inline constexpr int firstSampleWorld = -90;
inline constexpr int firstSampleColumn = creatureViewport.left + creatureWorldEdge + firstSampleWorld;
inline constexpr int firstSampleRow = creatureViewport.bottom - creatureWorldEdge - firstSampleWorld;
// The recordings keep a sample rectangle in 8 bits an edge.
static_assert(sampleCount <= 256, "a sample index fits in 8 bits");

constexpr int sampleWorld(int index) { return firstSampleWorld + sampleSpacing * index; }
constexpr int sampleColumn(int i) { return firstSampleColumn + sampleSpacing * i; }
constexpr int sampleRow(int j) { return firstSampleRow - sampleSpacing * j; }
static_assert(firstSampleColumn == 230 && firstSampleRow == 220, "sample (0, 0) in device pixels");

}  // namespace sampling
}  // namespace codon
