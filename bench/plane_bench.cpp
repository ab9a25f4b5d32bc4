// The graphics plane's drawing primitives: filled boxes of several sizes and clearing the view.
#include <benchmark/benchmark.h>

#include "expression/expression.h"
#include "machine/graphics_plane.h"

namespace codon::bench {
namespace {

// A plane with the creature viewport as its view and world origin at the viewport's centre.
GraphicsPlane creaturePlane() {
    GraphicsPlane plane;
    plane.setWorldWindow(-320, -269, 319, 130);
    plane.setView(creatureViewport.left, creatureViewport.top, creatureViewport.right,
                  creatureViewport.bottom);
    return plane;
}

// Corners in world coordinates; the whole viewport is -100..100.
void fillBox(benchmark::State& state, float x1, float y1, float x2, float y2) {
    GraphicsPlane plane = creaturePlane();
    int colour = 1;
    for (auto _ : state) {
        plane.fillBox(x1, y1, x2, y2, colour);
        colour = colour % 6 + 1;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(fillBox, small3x3, 0.0f, 0.0f, 2.0f, 2.0f);
BENCHMARK_CAPTURE(fillBox, large201x201, -100.0f, -100.0f, 100.0f, 100.0f);
// Clipped to the view: must cost what the visible 201 x 201 part costs, not the whole box.
BENCHMARK_CAPTURE(fillBox, huge_clipped, -5000.0f, -5000.0f, 5000.0f, 5000.0f);

void clearView(benchmark::State& state) {
    GraphicsPlane plane = creaturePlane();
    for (auto _ : state) {
        plane.clearView();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(clearView);

}  // namespace
}  // namespace codon::bench
