// The peak memory of making a film from a large record log: the log is read as a stream and
// only one record and one frame are held, so the peak stays far below the log's size. Measured
// in a child process, whose peak resident size (getrusage) is its own and not the benchmark
// program's. CODON_FILM_BENCH_MB sets the log's size (default 1024 MB); the log is generated
// in a folder of its own under the build's scratch folder and removed on every ending, a film
// that failed included.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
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
    // A full disk must not pass for a complete log.
    bool complete = std::fwrite(header.data(), 1, header.size(), out) == header.size();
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
        complete = complete && std::fwrite(line.data(), 1, line.size(), out) == line.size();
        written += line.size();
    }
    if (std::fclose(out) != 0 || !complete) throw std::runtime_error("cannot write " + path.string());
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
                const auto encoder = makeFilmEncoder(format, out, filmFrameWidth(shape),
                                                     filmFrameHeight(shape));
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

// A folder of its own under the build's scratch folder, removed with everything in it however
// the benchmark ends.
class ScratchLogFolder {
public:
    ScratchLogFolder() {
        std::error_code failed;
        fs::create_directories(CODON_BENCH_SCRATCH_DIR, failed);
        std::string pattern = (fs::path(CODON_BENCH_SCRATCH_DIR) / "film-bench-XXXXXX").string();
        if (!failed && ::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchLogFolder() {
        if (path_.empty()) return;
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchLogFolder(const ScratchLogFolder&) = delete;
    ScratchLogFolder& operator=(const ScratchLogFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

void filmPeakMemory(benchmark::State& state, FilmFormat format, bool countFirst) {
    const ScratchLogFolder folder;
    if (folder.path().empty()) {
        state.SkipWithError("cannot make a scratch folder under " CODON_BENCH_SCRATCH_DIR);
        return;
    }
    fs::path log;
    try {
        log = generateLog(folder.path(), logMegabytes());
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    const std::uint64_t logBytes = fs::file_size(log);
    const fs::path film = folder.path() / (format == FilmFormat::gif ? "film.gif" : "film.webp");
    long peak = 0;
    for (auto _ : state) {
        FilmChoice choice;
        if (countFirst) {
            choice.frames = 240;
        } else {
            // Every 500th record, the log read once.
            choice.every = 500;
        }
        peak = peakOfFilm(log, film, format, choice);
        if (peak < 0) {
            state.SkipWithError("the film was not made");
            return;
        }
    }
    state.counters["log_MB"] = static_cast<double>(logBytes) / (1 << 20);
    state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
    std::error_code unknown;
    const std::uintmax_t filmBytes = fs::file_size(film, unknown);
    if (!unknown) state.counters["film_kB"] = static_cast<double>(filmBytes) / 1024;
}

BENCHMARK_CAPTURE(filmPeakMemory, gif_every_500th, FilmFormat::gif, false)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(filmPeakMemory, gif_240_frames_counted_first, FilmFormat::gif, true)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(filmPeakMemory, webp_240_frames_counted_first, FilmFormat::webp, true)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
}  // namespace codon::bench
