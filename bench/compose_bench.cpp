// Composing the shown screen as a front-end does for every frame: a creature on the page on show
// and the text layer over it, with the echo rows full of codons as during a run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "display/screen_image.h"
#include "expression/expression.h"
#include "machine/graphics_plane.h"
#include "machine/text_screen.h"

namespace codon::bench {
namespace {

void composeShownScreen(benchmark::State& state) {
    GraphicsPlane plane;
    TextScreen screen(&plane);
    plane.setWorldWindow(-320, -269, 319, 130);
    std::string dna;
    for (int i = 0; i < 40; ++i) dna += "GAGCCCACAGTTTTGAGGGGATGCCAGAGTACGGATCC";
    expressGene(1, 1, dna, screen, plane);
    screen.locateText(1, 1);
    screen.printText("LIFE 1234.5  GENERATION 5678", false);
    std::vector<std::uint8_t> codes;
    for (auto _ : state) {
        composeScreenCodes(screen, plane, true, codes);
        benchmark::DoNotOptimize(codes.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(composeShownScreen);

}  // namespace
}  // namespace codon::bench
