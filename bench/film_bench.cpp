// The time of a film and of a contact sheet of one lineage, as render makes them: the log read
// from memory, every chosen creature painted with its captions, and the film encoded (GIF, WebP)
// or the sheet written as a PNG, into memory. The lineage is 4,100 trials of the bundled gene
// (1,084 records): the film at the default choice (120 frames at 12 a second) and with every
// record, the sheet at its default 64 tiles.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "bench_genes.h"
#include "batch/batch_evolution.h"
#include "genefile/record_log.h"
#include "genefile/record_log_reader.h"
#include "pictures/contact_sheet.h"
#include "pictures/film_encoder.h"
#include "pictures/lineage_film.h"
#include "pictures/png_rows.h"

namespace codon::bench {
namespace {

// The record log of 4,100 trials of the bundled gene, as evolve --record writes it.
const std::string& lineageLog() {
    static const std::string log = [] {
        const GeneRecord loaded = loadGene(bundledGene);
        std::string bytes = recordLogHeader(loaded.geneName, loaded.parentName);
        BatchEvolution evolution(loaded, nullptr);
        while (evolution.trialsDone() < 4100 && evolution.canContinue()) {
            if (evolution.runOneTrial().accepted) {
                bytes += recordLine(evolution.record().dna, evolution.record().birthGeneration,
                                    evolution.lifeValue());
            }
        }
        return bytes;
    }();
    return log;
}

// An open stream into memory, freed at the end of the scope.
class MemoryStream {
public:
    MemoryStream() : file_(::open_memstream(&buffer_, &size_)) {}
    ~MemoryStream() {
        std::fclose(file_);
        std::free(buffer_);
    }
    std::FILE* file() const { return file_; }
    std::size_t size() {
        std::fflush(file_);
        return size_;
    }

private:
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* file_;
};

void lineageFilm(benchmark::State& state, FilmFormat format, bool everyRecord) {
    const FilmShape shape;
    FilmChoice choice;
    if (everyRecord) choice.every = 1;
    std::size_t bytes = 0;
    FilmSummary summary;
    for (auto _ : state) {
        MemoryStream out;
        RecordLogReader reader(RecordLogReader::InMemory{lineageLog()});
        const auto encoder = makeFilmEncoder(format, out.file(), filmFrameWidth(shape),
                                             filmFrameHeight(shape));
        summary = writeLogFilm(reader, choice, shape, *encoder);
        bytes = out.size();
    }
    state.counters["frames"] = static_cast<double>(summary.frames);
    state.counters["film_kB"] = static_cast<double>(bytes) / 1024;
}

void lineageSheet(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        MemoryStream out;
        RecordLogReader reader(RecordLogReader::InMemory{lineageLog()});
        const SheetPlan plan = planContactSheet(reader, SheetShape{}, std::nullopt);
        const SheetSize size = sheetSize(plan.chosen.size(), plan.shape);
        PngRowWriter png(out.file(), "sheet", size.width, size.height, contactSheetPalette());
        writeContactSheet(reader, plan, png);
        bytes = out.size();
    }
    state.counters["sheet_kB"] = static_cast<double>(bytes) / 1024;
}

BENCHMARK_CAPTURE(lineageFilm, gif_default, FilmFormat::gif, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(lineageFilm, gif_every_record, FilmFormat::gif, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(lineageFilm, webp_default, FilmFormat::webp, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(lineageFilm, webp_every_record, FilmFormat::webp, true)->Unit(benchmark::kMillisecond);
BENCHMARK(lineageSheet)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace codon::bench
