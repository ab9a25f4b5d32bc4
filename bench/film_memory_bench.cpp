// The peak memory of making a film from a large record log: the log is read as a stream and
// only one record and one frame are held, so the peak stays far below the log's size. Measured
// in a child process, whose peak resident size (getrusage) is its own and not the benchmark
// program's. CODON_FILM_BENCH_MB sets the log's size (default 1024 MB); the log is generated
// in the temporary folder and removed afterwards.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "genefile/record_log.h"
#include "genefile/record_log_reader.h"
#include "pictures/film_encoder.h"
#include "pictures/film_file.h"
#include "pictures/lineage_film.h"

namespace codon::bench {
namespace {

namespace fs = std::filesystem;

std::uint64_t logMegabytes() {
    const char* given = std::getenv("CODON_FILM_BENCH_MB");
    return given ? std::strtoull(given, nullptr, 10) : 1024;
}

// A lineage of genes of a few thousand letters that grow and shrink, as long runs make them.
fs::path generateLog(const fs::path& folder, std::uint64_t megabytes) {
    const fs::path path = folder / "KIROKU.DAT";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) throw std::runtime_error("cannot write " + path.string());
    std::string header = recordLogHeader("BIG", "GOD");
    std::fwrite(header.data(), 1, header.size(), out);
    static const char letters[] = "ACGT";
    std::string dna(3000, 'A');
    std::uint32_t state = 2024;
    for (char& letter : dna) {
        state = state * 1664525u + 1013904223u;
        letter = letters[state >> 30];
    }
    std::uint64_t written = header.size();
    for (std::int32_t generation = 1; written < megabytes << 20; generation += 3) {
        state = state * 1664525u + 1013904223u;
        dna[(state >> 8) % dna.size()] = letters[state >> 30];
        if (state % 3 == 0 && dna.size() < 6000) dna.push_back(letters[(state >> 4) & 3]);
        if (state % 3 == 1 && dna.size() > 1000) dna.pop_back();
        const std::string line = recordLine(dna, generation, static_cast<float>(state % 7585));
        std::fwrite(line.data(), 1, line.size(), out);
        written += line.size();
    }
    std::fclose(out);
    return path;
}

// Makes the film in a child and gives the child's peak resident size in bytes.
long peakOfFilm(const fs::path& log, const fs::path& film, FilmFormat format, FilmChoice choice) {
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            RecordLogReader reader(log);
            const FilmShape shape;
            writeFilmFile(film, [&](std::FILE* out) {
                const auto encoder = makeFilmEncoder(format, out, filmFrameWidth(shape), filmFrameHeight(shape));
                writeLogFilm(reader, choice, shape, *encoder);
            });
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    struct rusage usage {};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    return usage.ru_maxrss * 1024;
}

void filmPeakMemory(benchmark::State& state, FilmFormat format, bool countFirst) {
    char pattern[] = "/tmp/codon-film-bench-XXXXXX";
    if (!::mkdtemp(pattern)) {
        state.SkipWithError("cannot make a scratch folder");
        return;
    }
    const fs::path folder = pattern;
    const fs::path log = generateLog(folder, logMegabytes());
    const std::uint64_t logBytes = fs::file_size(log);
    long peak = 0;
    for (auto _ : state) {
        FilmChoice choice;
        if (countFirst) {
            choice.frames = 240;
        } else {
            // Every 500th record, the log read once.
            choice.every = 500;
        }
        peak = peakOfFilm(log, folder / (format == FilmFormat::gif ? "film.gif" : "film.webp"), format, choice);
        if (peak < 0) state.SkipWithError("the film was not made");
    }
    state.counters["log_MB"] = static_cast<double>(logBytes) / (1 << 20);
    state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
    state.counters["film_kB"] =
        static_cast<double>(fs::file_size(folder / (format == FilmFormat::gif ? "film.gif" : "film.webp"))) / 1024;
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

BENCHMARK_CAPTURE(filmPeakMemory, gif_every_500th, FilmFormat::gif, false)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(filmPeakMemory, gif_240_frames_counted_first, FilmFormat::gif, true)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(filmPeakMemory, webp_240_frames_counted_first, FilmFormat::webp, true)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
}  // namespace codon::bench
