// Drawing a film's frames and choosing which individuals of a log become them.
#include "pictures/lineage_film.h"

#include <stdexcept>

#include "machine/charset.h"
#include "machine/number_print.h"
#include "pictures/creature_picture.h"
#include "pictures/image_drawing.h"

namespace codon {

namespace {

constexpr int captionGap = 4;
constexpr int lineGap = 2;
constexpr int captionLeft = 4;

int frameMs(FilmShape shape) { return std::max(1, 1000 / std::max(1, shape.fps)); }

}  // namespace

int filmFrameWidth(FilmShape shape) { return creatureSide * shape.scale; }
int filmFrameHeight(FilmShape shape) {
    return creatureSide * shape.scale + captionGap + 2 * fontHeight + lineGap + captionGap;
}

RgbImage filmFrame(std::string_view dna, std::int32_t birthGeneration, float lifeValue, FilmShape shape) {
    const auto& palette = screenPalette();
    RgbImage frame(filmFrameWidth(shape), filmFrameHeight(shape), palette[0]);
    copyImage(frame, creaturePicture(dna, shape.scale), 0, 0);
    const int top = creatureSide * shape.scale + captionGap;
    const int room = frame.width - captionLeft;
    drawText(frame, captionLeft, top, fitText(sjis("誕生世代") + numberPrintText(birthGeneration), room),
             palette[7]);
    drawText(frame, captionLeft, top + fontHeight + lineGap,
             fitText(sjis("生命値") + numberPrintText(lifeValue), room), palette[7]);
    return frame;
}

FilmMaker::FilmMaker(FilmEncoder& encoder, FilmShape shape) : encoder_(encoder), shape_(shape) {}

void FilmMaker::add(std::string_view dna, std::int32_t birthGeneration, float lifeValue) {
    if (pending_) encoder_.addFrame(*pending_, frameMs(shape_));
    pending_ = filmFrame(dna, birthGeneration, lifeValue, shape_);
    ++added_;
}

void FilmMaker::finish() {
    if (!pending_) throw std::runtime_error("a film needs at least one frame");
    encoder_.addFrame(*pending_, std::max(frameMs(shape_), filmLastFrameMs));
    pending_.reset();
    encoder_.finish();
}

std::uint64_t evenlySpreadIndex(std::uint64_t n, std::uint64_t frames, std::uint64_t count) {
    if (count == 0) return 0;
    if (frames <= 1) return count - 1;
    // n * (count - 1) / (frames - 1), rounded, without overflow for any log.
    const unsigned __int128 scaled = static_cast<unsigned __int128>(n) * (count - 1) * 2 + (frames - 1);
    return static_cast<std::uint64_t>(scaled / (2 * static_cast<unsigned __int128>(frames - 1)));
}

FilmSummary writeLogFilm(RecordLogReader& reader, FilmChoice choice, FilmShape shape, FilmEncoder& encoder,
                         const std::function<void(std::uint64_t frames)>& progress) {
    FilmSummary summary;
    LoggedIndividual individual;
    std::uint64_t count = 0;
    if (choice.frames) {
        while (reader.next(individual)) ++count;
        reader.rewind();
        if (count == 0) throw std::invalid_argument("the log holds no records to play");
    }
    FilmMaker maker(encoder, shape);
    const auto take = [&](const LoggedIndividual& chosen) {
        maker.add(chosen.dna, chosen.birthGeneration, chosen.lifeValue);
        if (progress) progress(maker.framesAdded());
    };
    const std::uint64_t step = choice.every.value_or(1);
    std::uint64_t picks = 0;  // with frames: how many picks lie at or before index
    LoggedIndividual last;
    bool lastTaken = false;
    std::uint64_t index = 0;
    for (; (!choice.frames || index < count) && reader.next(individual); ++index) {
        bool chosen = false;
        if (choice.frames) {
            // More frames than records give each record once.
            const std::uint64_t wanted = std::min(*choice.frames, count);
            while (picks < wanted && evenlySpreadIndex(picks, wanted, count) <= index) {
                chosen = evenlySpreadIndex(picks, wanted, count) == index || chosen;
                ++picks;
            }
        } else {
            chosen = index % step == 0;
        }
        if (chosen) {
            take(individual);
        } else if (!choice.frames) {
            // Kept, so that the film ends with the last individual whatever the step.
            std::swap(last, individual);
        }
        lastTaken = chosen;
    }
    // A log recorded afresh while it was read gives fewer records the second time, or ends
    // before the bytes already read: a film of it would be cut short without a word.
    if ((choice.frames && index < count) || reader.changedWhileRead()) {
        throw std::runtime_error("the log changed while it was read; try again");
    }
    if (!choice.frames && !lastTaken && index > 0) take(last);
    summary.records = index;
    if (summary.records == 0) throw std::invalid_argument("the log holds no records to play");
    summary.frames = maker.framesAdded();
    maker.finish();
    return summary;
}

}  // namespace codon
