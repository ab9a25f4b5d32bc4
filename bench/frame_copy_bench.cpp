// What the window's frame costs the program's thread: taking a frame while a mutant is put off on
// the page behind the one on show, as at almost every frame of a run. The whole screen copied
// (both pages, so the mutant painted first) against the text layer and the page on show alone.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_genes.h"
#include "evolution/deferred_painting.h"
#include "expression/expression.h"
#include "machine/graphics_plane.h"
#include "machine/text_screen.h"

namespace codon::bench {
namespace {

template <typename TakeFrame>
void frameWithAMutantPutOff(benchmark::State& state, TakeFrame takeFrame) {
    const GeneRecord record = loadGene(longGene);
    const std::string reference = record.dna;
    // A point mutation near the middle: the creature differs a little, as most mutants do.
    std::string mutant = reference;
    mutant[mutant.size() / 2] = mutant[mutant.size() / 2] == 'A' ? 'C' : 'A';
    GraphicsPlane plane;
    TextScreen screen(&plane);
    // The world window the program's screen frame sets.
    plane.setWorldWindow(-320, -269, 319, 130);
    expressGene(0, 0, reference, screen, plane);
    DeferredPainting painting(screen, plane, reference, true, nullptr);
    GraphicsPlane framePlane;
    TextScreen frameText;
    for (auto _ : state) {
        painting.drawMutant(mutant, 0);
        takeFrame(screen, plane, frameText, framePlane);
        benchmark::DoNotOptimize(framePlane.pagePixels(0));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void frameOfTheWholeScreen(benchmark::State& state) {
    frameWithAMutantPutOff(state, [](const TextScreen& screen, const GraphicsPlane& plane, TextScreen& text,
                                     GraphicsPlane& page) {
        text = screen;
        text.attachPlane(nullptr);
        page = plane;
    });
}

void frameOfWhatShows(benchmark::State& state) {
    frameWithAMutantPutOff(state, [](const TextScreen& screen, const GraphicsPlane& plane, TextScreen& text,
                                     GraphicsPlane& page) {
        text.copyTextFrom(screen);
        page.copyVisiblePageFrom(plane);
    });
}

BENCHMARK(frameOfTheWholeScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(frameOfWhatShows)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace codon::bench
