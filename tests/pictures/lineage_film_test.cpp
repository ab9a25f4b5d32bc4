// The film of a record log decoded again with the formats' own decoders (giflib, libwebp's
// animation decoder): which individuals became frames, each frame's picture and caption, the
// frames' lengths with the last held; and the film written whole or not at all.
#include <gtest/gtest.h>
#include <gif_lib.h>
#include <webp/demux.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "batch/batch_test_support.h"
#include "genefile/record_log.h"
#include "genefile/record_log_reader.h"
#include "pictures/film_encoder.h"
#include "pictures/film_file.h"
#include "pictures/lineage_film.h"

namespace codon {
namespace {

using batchtest::ScratchFolder;

struct DecodedFilm {
    std::vector<RgbImage> frames;  // each as shown, whole
    std::vector<int> durationsMs;
};

std::string bytesOfFilm(FilmFormat format, const std::string& log, FilmChoice choice, FilmShape shape,
                        FilmSummary* summary = nullptr) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = ::open_memstream(&buffer, &size);
    {
        RecordLogReader reader(RecordLogReader::InMemory{log});
        const auto encoder = makeFilmEncoder(format, out, filmFrameWidth(shape), filmFrameHeight(shape));
        const FilmSummary made = writeLogFilm(reader, choice, shape, *encoder);
        if (summary) *summary = made;
    }
    std::fclose(out);
    std::string bytes(buffer, size);
    std::free(buffer);
    return bytes;
}

struct MemoryRead {
    const std::string* bytes;
    std::size_t at = 0;
};

int readFromMemory(GifFileType* gif, GifByteType* into, int length) {
    auto* source = static_cast<MemoryRead*>(gif->UserData);
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(length), source->bytes->size() - source->at);
    std::memcpy(into, source->bytes->data() + source->at, count);
    source->at += count;
    return static_cast<int>(count);
}

DecodedFilm decodeGif(const std::string& bytes) {
    DecodedFilm film;
    MemoryRead source{&bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, readFromMemory, &error);
    if (!gif) {
        ADD_FAILURE() << "not a GIF";
        return film;
    }
    if (DGifSlurp(gif) != GIF_OK) {
        ADD_FAILURE() << "unreadable GIF";
        DGifCloseFile(gif, &error);
        return film;
    }
    const ColorMapObject* map = gif->SColorMap;
    EXPECT_NE(map, nullptr);
    RgbImage canvas(gif->SWidth, gif->SHeight);
    for (int n = 0; n < gif->ImageCount; ++n) {
        const SavedImage& image = gif->SavedImages[n];
        const ColorMapObject* colours = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : map;
        for (int y = 0; y < image.ImageDesc.Height; ++y) {
            for (int x = 0; x < image.ImageDesc.Width; ++x) {
                const GifColorType c = colours->Colors[image.RasterBits[y * image.ImageDesc.Width + x]];
                canvas.set(image.ImageDesc.Left + x, image.ImageDesc.Top + y, Rgb{c.Red, c.Green, c.Blue});
            }
        }
        film.frames.push_back(canvas);
        GraphicsControlBlock control{};
        EXPECT_EQ(DGifSavedExtensionToGCB(gif, n, &control), GIF_OK);
        film.durationsMs.push_back(control.DelayTime * 10);
    }
    DGifCloseFile(gif, &error);
    return film;
}

DecodedFilm decodeWebp(const std::string& bytes) {
    DecodedFilm film;
    WebPData data{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (!decoder) {
        ADD_FAILURE() << "not an animated WebP";
        return film;
    }
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    int previous = 0;
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        std::uint8_t* rgba = nullptr;
        int timestamp = 0;
        if (!WebPAnimDecoderGetNext(decoder, &rgba, &timestamp)) {
            ADD_FAILURE() << "unreadable frame";
            break;
        }
        RgbImage frame(static_cast<int>(info.canvas_width), static_cast<int>(info.canvas_height));
        for (std::size_t i = 0; i < static_cast<std::size_t>(frame.width) * frame.height; ++i) {
            std::memcpy(&frame.rgb[i * 3], rgba + i * 4, 3);
        }
        film.frames.push_back(std::move(frame));
        // A frame's timestamp is when it ends.
        film.durationsMs.push_back(timestamp - previous);
        previous = timestamp;
    }
    WebPAnimDecoderDelete(decoder);
    return film;
}

RecordLogContents smallLineage(std::size_t count) {
    RecordLogContents log{"FILM", "GOD", {}};
    for (std::size_t i = 0; i < count; ++i) {
        log.individuals.push_back({static_cast<std::int32_t>(10 * i + 3), static_cast<float>(100 + i),
                                   batchtest::mixedDna(60 + 9 * i, static_cast<std::uint32_t>(i + 1))});
    }
    return log;
}

std::string logOf(const RecordLogContents& log) {
    std::string bytes = recordLogHeader(log.geneName, log.parentName);
    for (const auto& individual : log.individuals) {
        bytes += recordLine(individual.dna, individual.birthGeneration, individual.lifeValue);
    }
    return bytes;
}

std::size_t differingBytes(const RgbImage& a, const RgbImage& b) {
    if (a.width != b.width || a.height != b.height) return static_cast<std::size_t>(-1);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i) differing += a.rgb[i] != b.rgb[i];
    return differing;
}

TEST(LineageFilm, FramesAreTheChosenIndividualsWithTheirCaptionsAndTheLastIsHeld) {
    const RecordLogContents log = smallLineage(7);
    const std::string bytes = logOf(log);
    const struct {
        const char* name;
        FilmChoice choice;
        std::vector<std::size_t> shown;
    } cases[] = {
        {"every record", {}, {0, 1, 2, 3, 4, 5, 6}},
        {"every 3rd and the last", {3, std::nullopt}, {0, 3, 6}},
        {"every 4th and the last", {4, std::nullopt}, {0, 4, 6}},
        {"3 frames spread", {std::nullopt, 3}, {0, 3, 6}},
        {"4 frames spread", {std::nullopt, 4}, {0, 2, 4, 6}},
        {"1 frame: the last", {std::nullopt, 1}, {6}},
        {"more frames than records", {std::nullopt, 50}, {0, 1, 2, 3, 4, 5, 6}},
    };
    for (const FilmFormat format : {FilmFormat::gif, FilmFormat::webp}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(format == FilmFormat::gif ? "GIF, " : "WebP, ") + c.name);
            const FilmShape shape{1, 10};
            FilmSummary summary;
            const DecodedFilm film =
                (format == FilmFormat::gif ? decodeGif : decodeWebp)(bytesOfFilm(format, bytes, c.choice, shape, &summary));
            EXPECT_EQ(summary.records, 7u);
            EXPECT_EQ(summary.frames, c.shown.size());
            ASSERT_EQ(film.frames.size(), c.shown.size());
            for (std::size_t n = 0; n < c.shown.size(); ++n) {
                const LoggedIndividual& individual = log.individuals[c.shown[n]];
                // The whole frame, creature and caption: a frame of any other individual
                // differs at least in its caption's birth generation.
                EXPECT_EQ(differingBytes(film.frames[n], filmFrame(individual.dna, individual.birthGeneration,
                                                                   individual.lifeValue, shape)),
                          0u)
                    << "frame " << n;
                // libwebp makes a film of one frame a still picture, which has no length.
                if (format == FilmFormat::webp && c.shown.size() == 1) continue;
                EXPECT_EQ(film.durationsMs[n], n + 1 == c.shown.size() ? filmLastFrameMs : 100) << "frame " << n;
            }
        }
    }
}

TEST(LineageFilm, CaptionSaysBirthGenerationAndLifeValueUnderTheCreature) {
    const FilmShape shape{2, 12};
    const std::string dna = batchtest::mixedDna(200, 7);
    const RgbImage a = filmFrame(dna, 79, 4096.0f, shape);
    const RgbImage b = filmFrame(dna, 80, 4096.0f, shape);
    const RgbImage c = filmFrame(dna, 79, 4097.0f, shape);
    ASSERT_EQ(a.width, 402);
    // The creature's square is the same whatever the caption says; the caption lies below it.
    int firstDifferingRow = a.height, lifeRow = a.height;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const Rgb pa = a.at(x, y), pb = b.at(x, y), pc = c.at(x, y);
            if ((pa.r != pb.r || pa.g != pb.g || pa.b != pb.b) && y < firstDifferingRow) firstDifferingRow = y;
            if ((pa.r != pc.r || pa.g != pc.g || pa.b != pc.b) && y < lifeRow) lifeRow = y;
        }
    }
    EXPECT_GE(firstDifferingRow, 201 * 2);
    EXPECT_LT(firstDifferingRow, a.height);
    // The life value is on the line under the generation.
    EXPECT_GE(lifeRow, firstDifferingRow + 16);
    EXPECT_LT(lifeRow, a.height);
}

TEST(LineageFilm, EvenlySpreadPicksEndOnTheLastAndNeverRepeat) {
    for (const std::uint64_t count : {1ull, 2ull, 7ull, 1000ull, 123456789ull, 1ull << 62}) {
        for (const std::uint64_t frames : {1ull, 2ull, 3ull, 64ull}) {
            if (frames > count) continue;
            SCOPED_TRACE(std::to_string(frames) + " of " + std::to_string(count));
            EXPECT_EQ(evenlySpreadIndex(frames - 1, frames, count), count - 1);
            if (frames > 1) {
                EXPECT_EQ(evenlySpreadIndex(0, frames, count), 0u);
            }
            for (std::uint64_t n = 1; n < frames; ++n) {
                EXPECT_LT(evenlySpreadIndex(n - 1, frames, count), evenlySpreadIndex(n, frames, count));
            }
        }
    }
}

TEST(LineageFilm, BranchedLogPlaysInTheOrderWritten) {
    RecordLogContents log = smallLineage(5);
    // A branch back to generation 13's line: the generations go back after the third record.
    log.individuals[3].birthGeneration = 15;
    log.individuals[4].birthGeneration = 18;
    const DecodedFilm film = decodeGif(bytesOfFilm(FilmFormat::gif, logOf(log), {}, {1, 12}));
    ASSERT_EQ(film.frames.size(), 5u);
    for (std::size_t n = 0; n < 5; ++n) {
        const auto& individual = log.individuals[n];
        EXPECT_EQ(differingBytes(film.frames[n], filmFrame(individual.dna, individual.birthGeneration,
                                                           individual.lifeValue, {1, 12})),
                  0u);
    }
}

// A log recorded afresh while its film is made (the recorder empties the file and begins again)
// must not give a shorter film without a word: whether the film reads it twice (a frame count)
// or once (every Nth), the making is refused as the contact sheet refuses it.
TEST(LineageFilm, ALogRecordedAfreshWhileReadIsRefused) {
    const RecordLogContents lineage = smallLineage(200);
    const std::string whole = logOf(lineage);
    RecordLogContents restarted = lineage;
    restarted.individuals.resize(2);
    const std::string afresh = logOf(restarted);
    ASSERT_GT(whole.size(), 2 * 65536u) << "the log must be longer than what the reader holds at once";
    const struct {
        const char* what;
        FilmChoice choice;
    } cases[] = {{"a frame count", FilmChoice{std::nullopt, 3}}, {"every 50th", FilmChoice{50, std::nullopt}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        const auto log = folder / "KIROKU.DAT";
        batchtest::writeBytes(log, whole);
        RecordLogReader reader(log);
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        bool recordedAfresh = false;
        {
            FilmShape shape;
            const auto encoder = makeFilmEncoder(FilmFormat::gif, out, filmFrameWidth(shape), filmFrameHeight(shape));
            const auto recordAfresh = [&](std::uint64_t) {
                if (recordedAfresh) return;
                recordedAfresh = true;
                batchtest::writeBytes(log, afresh);
            };
            try {
                writeLogFilm(reader, c.choice, shape, *encoder, recordAfresh);
                ADD_FAILURE() << "a film was made of a log that changed while it was read";
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "the log changed while it was read; try again");
            }
        }
        EXPECT_TRUE(recordedAfresh);
        std::fclose(out);
    }
    // The same log left alone makes its film.
    ScratchFolder folder;
    batchtest::writeBytes(folder / "KIROKU.DAT", whole);
    RecordLogReader reader(folder / "KIROKU.DAT");
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    {
        FilmShape shape;
        const auto encoder = makeFilmEncoder(FilmFormat::gif, out, filmFrameWidth(shape), filmFrameHeight(shape));
        EXPECT_EQ(writeLogFilm(reader, FilmChoice{50, std::nullopt}, shape, *encoder).records, 200u);
    }
    std::fclose(out);
}

TEST(FilmFile, WrittenWholeOrTheOldFileKept) {
    ScratchFolder folder;
    const auto target = folder / "film.gif";
    batchtest::writeBytes(target, "old film");
    EXPECT_THROW(writeFilmFile(target,
                               [](std::FILE* out) {
                                   std::fputs("half a film", out);
                                   throw std::runtime_error("the log changed");
                               }),
                 std::runtime_error);
    EXPECT_EQ(batchtest::readBytes(target), "old film");
    writeFilmFile(target, [](std::FILE* out) { std::fputs("new film", out); });
    EXPECT_EQ(batchtest::readBytes(target), "new film");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++entries;
    EXPECT_EQ(entries, 1u) << "a temporary file was left behind";
}

}  // namespace
}  // namespace codon
