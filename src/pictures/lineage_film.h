// A lineage as a film: each chosen individual's creature with its birth generation and life
// value under it, one frame each, the last held for a second; from a record log read as a
// stream or from any source of individuals in order. Without a choice of frames a log's film
// is one a person watches to the end: frames spread over the whole log, held where the life
// value rose.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "genefile/record_log_reader.h"
#include "pictures/film_encoder.h"

namespace codon {

inline constexpr int defaultFilmScale = 2;
inline constexpr int defaultFilmFps = 12;
// The last frame stays this long, so that a film played round ends on its result.
inline constexpr int filmLastFrameMs = 1000;
// A film without --every or --frames shows this many seconds of frames spread over the whole
// log, as a sheet shows its 64 pictures; the holds where the life value rose add at most
// filmRiseHoldBudgetMs, so that the film lasts about 10 to 16 seconds.
inline constexpr int defaultFilmSeconds = 10;
inline constexpr int filmRiseHoldBudgetMs = 5000;
// A frame where the life value rose lasts up to this many frame lengths.
inline constexpr int filmRiseHoldFrames = 3;

struct FilmShape {
    int scale = defaultFilmScale;
    int fps = defaultFilmFps;
};

// The size of every frame: the creature at its scale over two caption lines.
int filmFrameWidth(FilmShape shape);
int filmFrameHeight(FilmShape shape);

// One frame: the creature of dna on black, and under it "誕生世代 generation N" and
// "生命値 life value V" in white.
RgbImage filmFrame(std::string_view dna, std::int32_t birthGeneration, float lifeValue, FilmShape shape);

// Takes individuals in order and writes their frames, each one frame late, so that the last
// is known to be last and is held.
class FilmMaker {
public:
    FilmMaker(FilmEncoder& encoder, FilmShape shape);
    // durationMs: how long the frame is shown; without it, one frame length at the shape's fps.
    void add(std::string_view dna, std::int32_t birthGeneration, float lifeValue,
             std::optional<int> durationMs = std::nullopt);
    // Writes the last frame and ends the film. Throws std::runtime_error for a film without
    // frames or one the encoder cannot write.
    void finish();
    std::uint64_t framesAdded() const { return added_; }

private:
    FilmEncoder& encoder_;
    FilmShape shape_;
    std::optional<RgbImage> pending_;
    int pendingMs_ = 0;
    std::uint64_t added_ = 0;
};

// Which records of a log become frames: the first and every K-th after it (and the last), or N
// spread evenly from the first to the last; with neither, defaultFilmFrames spread evenly and
// held where the life value rose.
struct FilmChoice {
    std::optional<std::uint64_t> every;
    std::optional<std::uint64_t> frames;
};

// The index of the n-th of frames picks spread evenly over count records, first and last
// included.
std::uint64_t evenlySpreadIndex(std::uint64_t n, std::uint64_t frames, std::uint64_t count);

// How many frames a film without a choice of frames spreads over the log, at fps frames a second.
std::uint64_t defaultFilmFrames(int fps);

// How long each frame of a film is shown, from the life values its frames show, in order: one
// frame length (1000 / fps ms) each, the last at least filmLastFrameMs. With holdRises a frame
// whose life value is above the frame before's lasts up to filmRiseHoldFrames frame lengths,
// all such holds together adding at most filmRiseHoldBudgetMs.
std::vector<int> filmFrameDurations(const std::vector<float>& lifeValues, int fps, bool holdRises);

struct FilmSummary {
    std::uint64_t records = 0;
    std::uint64_t frames = 0;
};

// The film of the log, in the order its records were written (a run that branched plays its
// stretches one after the other). With choice.frames the log is read twice, once to count it;
// with no choice three times, the second for the life values of the frames chosen. Only one
// record and one frame are held at a time (and a life value per frame). progress, when given,
// is told each frame written and how many the film will have (0 while not known, with
// choice.every). Throws as the reader and the encoder do; std::invalid_argument for a log
// without records.
FilmSummary writeLogFilm(
    RecordLogReader& reader, FilmChoice choice, FilmShape shape, FilmEncoder& encoder,
    const std::function<void(std::uint64_t frames, std::uint64_t total)>& progress = {});

}  // namespace codon
