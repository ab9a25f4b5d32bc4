// A lineage as a film: each chosen individual's creature with its birth generation and life
// value under it, one frame each, the last held for a second; from a record log read as a
// stream or from any source of individuals in order.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "genefile/record_log_reader.h"
#include "pictures/film_encoder.h"

namespace codon {

inline constexpr int defaultFilmScale = 2;
inline constexpr int defaultFilmFps = 12;
// The last frame stays this long, so that a film played round ends on its result.
inline constexpr int filmLastFrameMs = 1000;

struct FilmShape {
    int scale = defaultFilmScale;
    int fps = defaultFilmFps;
};

// The size of every frame: the creature at its scale over two caption lines.
int filmFrameWidth(FilmShape shape);
int filmFrameHeight(FilmShape shape);

// One frame: the creature of dna on black, and under it "誕生世代 N" and "生命値 V" in white.
RgbImage filmFrame(std::string_view dna, std::int32_t birthGeneration, float lifeValue, FilmShape shape);

// Takes individuals in order and writes their frames, each one frame late, so that the last
// is known to be last and is held.
class FilmMaker {
public:
    FilmMaker(FilmEncoder& encoder, FilmShape shape);
    void add(std::string_view dna, std::int32_t birthGeneration, float lifeValue);
    // Writes the last frame and ends the film. Throws std::runtime_error for a film without
    // frames or one the encoder cannot write.
    void finish();
    std::uint64_t framesAdded() const { return added_; }

private:
    FilmEncoder& encoder_;
    FilmShape shape_;
    std::optional<RgbImage> pending_;
    std::uint64_t added_ = 0;
};

// Which records of a log become frames: all of them, the first and every K-th after it (and
// the last), or N spread evenly from the first to the last.
struct FilmChoice {
    std::optional<std::uint64_t> every;
    std::optional<std::uint64_t> frames;
};

// The index of the n-th of frames picks spread evenly over count records, first and last
// included.
std::uint64_t evenlySpreadIndex(std::uint64_t n, std::uint64_t frames, std::uint64_t count);

struct FilmSummary {
    std::uint64_t records = 0;
    std::uint64_t frames = 0;
};

// The film of the log, in the order its records were written (a run that branched plays its
// stretches one after the other). With choice.frames the log is read twice, once to count it.
// Only one record and one frame are held at a time. progress, when given, is told each frame
// written. Throws as the reader and the encoder do; std::invalid_argument for a log without
// records.
FilmSummary writeLogFilm(RecordLogReader& reader, FilmChoice choice, FilmShape shape, FilmEncoder& encoder,
                         const std::function<void(std::uint64_t frames)>& progress = {});

}  // namespace codon
