// Drawing a film's frames and choosing which individuals of a log become them.
#include "pictures/lineage_film.h"

#include <algorithm>
#include <stdexcept>

#include "pictures/creature_captions.h"
#include "pictures/creature_picture.h"
#include "pictures/image_drawing.h"

namespace codon {

namespace {

// Turns logged individuals into film frames, each the creature with two caption lines beneath it,
// and passes them to an encoder. writeLogFilm reads the log in order, picks records either spread
// evenly to a wanted number or at a fixed step, and gives them to a FilmMaker. That holds back the
// newest frame until it knows whether another follows, because the last one may be shown longer;
// its finish must therefore run to get that frame out and end the encoder's film.
constexpr int captionGap = 4;
constexpr int lineGap = 2;
constexpr int captionLeft = 4;

int frameMs(int fps) { return std::max(1, 1000 / std::max(1, fps)); }

// What a film of a log recorded afresh while it was read is refused with.
std::runtime_error logChangedWhileRead() {
    return std::runtime_error("the log changed while it was read; try again");
}

// Reads up to count records and hands on those that are the picks of wanted spread evenly over
// them, with the pick's number; gives how many records were read.

std::uint64_t visitSpreadPicks(
    RecordLogReader& reader, std::uint64_t count, std::uint64_t wanted,
    const std::function<void(std::uint64_t pick, const LoggedIndividual&)>& visit) {
    LoggedIndividual individual;
    std::uint64_t picks = 0;  // how many picks lie at or before index
    std::uint64_t index = 0;
    for (; index < count && reader.next(individual); ++index) {
        bool chosen = false;
        while (picks < wanted && evenlySpreadIndex(picks, wanted, count) <= index) {
            chosen = evenlySpreadIndex(picks, wanted, count) == index || chosen;
            ++picks;
        }
        if (chosen) visit(picks - 1, individual);
    }
    return index;
}

}  // namespace

int filmFrameWidth(FilmShape shape) {
    // A creature drawn small still leaves room for its captions whole.
    return std::max(creatureSide * shape.scale, captionLeft + widestCaptionWidth);
}
int filmFrameHeight(FilmShape shape) {
    return creatureSide * shape.scale + captionGap + 2 * fontHeight + lineGap + captionGap;
}

RgbImage filmFrame(std::string_view dna, std::int32_t birthGeneration, float lifeValue, FilmShape shape) {
    const auto& palette = screenPalette();
    RgbImage frame(filmFrameWidth(shape), filmFrameHeight(shape), palette[0]);
    copyImage(frame, creaturePicture(dna, shape.scale), (frame.width - creatureSide * shape.scale) / 2, 0);
    const int top = creatureSide * shape.scale + captionGap;
    const int room = frame.width - captionLeft;
    drawText(frame, captionLeft, top, fitText(generationCaption(birthGeneration), room), palette[7]);
    drawText(frame, captionLeft, top + fontHeight + lineGap, fitText(lifeValueCaption(lifeValue), room),
             palette[7]);
    return frame;
}

FilmMaker::FilmMaker(FilmEncoder& encoder, FilmShape shape) : encoder_(encoder), shape_(shape) {}

void FilmMaker::add(std::string_view dna, std::int32_t birthGeneration, float lifeValue,
                    std::optional<int> durationMs) {
    if (pending_) encoder_.addFrame(*pending_, pendingMs_);
    pending_ = filmFrame(dna, birthGeneration, lifeValue, shape_);
    pendingMs_ = durationMs.value_or(frameMs(shape_.fps));
    ++added_;
}

void FilmMaker::finish() {
    if (!pending_) throw std::runtime_error("a film needs at least one frame");
    encoder_.addFrame(*pending_, std::max(pendingMs_, filmLastFrameMs));
    pending_.reset();
    encoder_.finish();
}

std::uint64_t evenlySpreadIndex(std::uint64_t n, std::uint64_t frames, std::uint64_t count) {
    if (count == 0) return 0;
    // A single frame shows the last record.
    if (frames <= 1) return count - 1;
    // n * (count - 1) / (frames - 1), rounded, without overflow for any log.
    const unsigned __int128 scaled = static_cast<unsigned __int128>(n) * (count - 1) * 2 + (frames - 1);
    // Adding half the divisor beforehand rounds to the nearest index: 3 frames of 10 records give
    // 0, 5 (from 4.5) and 9, so the first and last records are both kept.
    return static_cast<std::uint64_t>(scaled / (2 * static_cast<unsigned __int128>(frames - 1)));
}

std::uint64_t defaultFilmFrames(int fps) {
    return static_cast<std::uint64_t>(std::max(1, fps)) * defaultFilmSeconds;
}

std::vector<int> filmFrameDurations(const std::vector<float>& lifeValues, int fps, bool holdRises) {
    const int plain = frameMs(fps);
    std::vector<int> durations(lifeValues.size(), plain);
    if (durations.empty()) return durations;
    if (holdRises) {
        std::size_t rises = 0;
        for (std::size_t n = 1; n < lifeValues.size(); ++n) rises += lifeValues[n] > lifeValues[n - 1];
        if (rises > 0) {
            // Few rises are each held the longest; many share the budget, so that a film of a
            // fast-climbing lineage does not drag.
            const int extra = static_cast<int>(
                std::min<std::int64_t>(static_cast<std::int64_t>(filmRiseHoldFrames - 1) * plain,
                                       filmRiseHoldBudgetMs / static_cast<std::int64_t>(rises)));
            for (std::size_t n = 1; n < lifeValues.size(); ++n) {
                if (lifeValues[n] > lifeValues[n - 1]) durations[n] += extra;
            }
        }
    }
    durations.back() = std::max(durations.back(), filmLastFrameMs);
    return durations;
}

FilmSummary writeLogFilm(RecordLogReader& reader, FilmChoice choice, FilmShape shape, FilmEncoder& encoder,
                         const std::function<void(std::uint64_t frames, std::uint64_t total)>& progress) {
    FilmSummary summary;
    FilmMaker maker(encoder, shape);
    if (choice.every) {
        // One reading: the first, every step-th after it, and the last.
        const std::uint64_t step = std::max<std::uint64_t>(*choice.every, 1);
        LoggedIndividual individual;
        LoggedIndividual last;
        bool lastTaken = false;
        std::uint64_t index = 0;
        for (; reader.next(individual); ++index) {
            lastTaken = index % step == 0;
            if (lastTaken) {
                maker.add(individual.dna, individual.birthGeneration, individual.lifeValue);
                if (progress) progress(maker.framesAdded(), 0);
            } else {
                // Kept, so that the film ends with the last individual whatever the step.
                std::swap(last, individual);
            }
        }
        if (reader.changedWhileRead()) throw logChangedWhileRead();
        if (index == 0) throw std::invalid_argument("the log holds no records to play");
        if (!lastTaken) {
            maker.add(last.dna, last.birthGeneration, last.lifeValue);
            if (progress) progress(maker.framesAdded(), 0);
        }
        summary.records = index;
        summary.frames = maker.framesAdded();
        maker.finish();
        return summary;
    }
    LoggedIndividual individual;
    std::uint64_t count = 0;
    while (reader.next(individual)) ++count;
    if (count == 0) throw std::invalid_argument("the log holds no records to play");
    // More frames than records give each record once.
    const std::uint64_t wanted = std::min(choice.frames.value_or(defaultFilmFrames(shape.fps)), count);
    std::vector<int> durations;
    if (!choice.frames) {
        // The holds need the life values of every frame before the first is written.
        std::vector<float> lifeValues;
        lifeValues.reserve(static_cast<std::size_t>(wanted));
        reader.rewind();
        if (visitSpreadPicks(reader, count, wanted, [&](std::uint64_t, const LoggedIndividual& chosen) {
                lifeValues.push_back(chosen.lifeValue);
            }) < count) {
            throw logChangedWhileRead();
        }
        durations = filmFrameDurations(lifeValues, shape.fps, true);
    }
    reader.rewind();
    summary.records = visitSpreadPicks(reader, count, wanted,
                                       [&](std::uint64_t pick, const LoggedIndividual& chosen) {
                                           std::optional<int> durationMs;
                                           if (pick < durations.size())
                                               durationMs = durations[static_cast<std::size_t>(pick)];
                                           maker.add(chosen.dna, chosen.birthGeneration, chosen.lifeValue,
                                                     durationMs);
                                           if (progress) progress(maker.framesAdded(), wanted);
                                       });
    // A log recorded afresh while it was read gives fewer records a later time, or ends before
    // the bytes already read: a film of it would be cut short without a word.
    if (summary.records < count || reader.changedWhileRead()) throw logChangedWhileRead();
    if (maker.framesAdded() == 0) throw std::invalid_argument("the log holds no records to play");
    summary.frames = maker.framesAdded();
    maker.finish();
    return summary;
}

}  // namespace codon
