// The film of a record log decoded again with the formats' own decoders (giflib, libwebp's
// animation decoder): which individuals became frames, each frame's picture and caption, the
// frames' lengths with the last held; and the film written whole or not at all.
#include <gtest/gtest.h>
#include <gif_lib.h>
#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "batch/batch_test_support.h"
#include "genefile/record_log.h"
#include "genefile/record_log_reader.h"
#include "machine/charset.h"
#include "pictures/film_encoder.h"
#include "pictures/film_file.h"
#include "pictures/lineage_film.h"

namespace codon {
namespace {

using batchtest::ScratchFolder;

// Both decoders below fill this same form, so one set of checks serves GIF and WebP. The two
// vectors run in parallel, one length for each frame.
struct DecodedFilm {
    std::vector<RgbImage> frames;  // each as shown, whole
    std::vector<int> durationsMs;
};

// Runs the whole path from log bytes to film bytes without touching the disk: a reader over memory
// feeds writeLogFilm, whose encoder writes to a memory stream. The summary is filled in if the
// caller passes a place for it.
std::string bytesOfFilm(FilmFormat format, const std::string& log, FilmChoice choice, FilmShape shape,
                        FilmSummary* summary = nullptr) {
    char* buffer = nullptr;
    std::size_t size = 0;
    // The stream allocates the buffer and keeps its address and size in these two variables. They
    // can be relied on once the stream has been flushed or closed.
    std::FILE* out = ::open_memstream(&buffer, &size);
    {
        // The inner block ends the encoder's life while the stream it was given is still open.
        RecordLogReader reader(RecordLogReader::InMemory{log});
        const auto encoder = makeFilmEncoder(format, out, filmFrameWidth(shape), filmFrameHeight(shape));
        const FilmSummary made = writeLogFilm(reader, choice, shape, *encoder);
        if (summary) *summary = made;
    }
    // Must come before the buffer is read: closing flushes the stream and settles buffer and size.
    std::fclose(out);
    // Built with the size given, since film data holds zero bytes that would end a C string early.
    // The buffer is then the caller's to free.
    std::string bytes(buffer, size);
    std::free(buffer);
    return bytes;
}

// A read position in bytes owned elsewhere; the string must outlive the decoding.
struct MemoryRead {
    const std::string* bytes;
    std::size_t at = 0;
};

// Gives giflib its input from memory in place of a file. It hands over what is left when less than
// the asked length remains, and 0 at the end, which giflib takes as a failed read.
int readFromMemory(GifFileType* gif, GifByteType* into, int length) {
    auto* source = static_cast<MemoryRead*>(gif->UserData);
    // The position grows by what was copied and so cannot pass the end, which keeps this
    // subtraction from wrapping round.
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(length),
                                                    source->bytes->size() - source->at);
    std::memcpy(into, source->bytes->data() + source->at, count);
    source->at += count;
    return static_cast<int>(count);
}

// Rebuilds what a viewer would see by painting the stored frames in turn onto one canvas.
// Unreadable bytes fail the test and give a film without frames, so callers assert the frame count
// before they index.
DecodedFilm decodeGif(const std::string& bytes) {
    DecodedFilm film;
    MemoryRead source{&bytes};
    int error = 0;
    // giflib keeps the pointer to source as its UserData, so source must live until the file is
    // closed.
    GifFileType* gif = DGifOpen(&source, readFromMemory, &error);
    if (!gif) {
        ADD_FAILURE() << "not a GIF";
        return film;
    }
    // Reads the entire file into memory, so the loop below can go through SavedImages by index.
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
        // A frame's own colour table takes precedence over the one shared by the whole file.
        const ColorMapObject* colours = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : map;
        GraphicsControlBlock control{};
        // Fetches the frame's delay, transparent index and disposal mode. A frame stored without
        // this block fails the check.
        EXPECT_EQ(DGifSavedExtensionToGCB(gif, n, &control), GIF_OK);
        // Each frame is drawn over the one before; its transparent pixels leave that showing.
        EXPECT_NE(control.DisposalMode, DISPOSE_BACKGROUND);
        EXPECT_NE(control.DisposalMode, DISPOSE_PREVIOUS);
        // A frame may cover just a part of the canvas, so its rows and columns are offset by Left
        // and Top when painted.
        for (int y = 0; y < image.ImageDesc.Height; ++y) {
            for (int x = 0; x < image.ImageDesc.Width; ++x) {
                const int index = image.RasterBits[y * image.ImageDesc.Width + x];
                // In a frame without transparency giflib sets TransparentColor to -1, which no
                // index equals, so all of its pixels are painted.
                if (index == control.TransparentColor) continue;
                EXPECT_LT(index, colours->ColorCount);
                const GifColorType c = colours->Colors[index];
                canvas.set(image.ImageDesc.Left + x, image.ImageDesc.Top + y, Rgb{c.Red, c.Green, c.Blue});
            }
        }
        // Stores a copy, because the next frame is painted over this same canvas.
        film.frames.push_back(canvas);
        // GIF counts delays in hundredths of a second: a delay of 10 is 100 ms.
        film.durationsMs.push_back(control.DelayTime * 10);
    }
    DGifCloseFile(gif, &error);
    return film;
}

// libwebp's animation decoder hands out whole canvases with the frames already combined, so no
// painting is needed as in decodeGif.
DecodedFilm decodeWebp(const std::string& bytes) {
    DecodedFilm film;
    // Refers to the string's bytes without copying them, so the string must stay alive until the
    // decoder is deleted.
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
    // Holds the end of the frame before, to turn end times into lengths: ends at 100, 200 and 1200
    // give 100, 100 and 1000 ms.
    int previous = 0;
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        // The decoder owns the pixels it returns here and reuses them at the next call, so the
        // frame is copied out at once.
        std::uint8_t* rgba = nullptr;
        int timestamp = 0;
        if (!WebPAnimDecoderGetNext(decoder, &rgba, &timestamp)) {
            ADD_FAILURE() << "unreadable frame";
            break;
        }
        RgbImage frame(static_cast<int>(info.canvas_width), static_cast<int>(info.canvas_height));
        // Drops the alpha byte: four bytes a pixel from the decoder become the three of RgbImage.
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

// Birth generations run 3, 13, 23 and so on, and life values 100, 101, 102, so no two captions
// agree and a frame of the wrong individual is noticed.
RecordLogContents smallLineage(std::size_t count) {
    RecordLogContents log{"FILM", "GOD", {}};
    for (std::size_t i = 0; i < count; ++i) {
        log.individuals.push_back({static_cast<std::int32_t>(10 * i + 3), static_cast<float>(100 + i),
                                   batchtest::mixedDna(60 + 9 * i, static_cast<std::uint32_t>(i + 1))});
    }
    return log;
}

// Writes the records with the program's own header and line functions, in the order of the vector,
// so the reader under test gets a log in the real format.
std::string logOf(const RecordLogContents& log) {
    std::string bytes = recordLogHeader(log.geneName, log.parentName);
    for (const auto& individual : log.individuals) {
        bytes += recordLine(individual.dna, individual.birthGeneration, individual.lifeValue);
    }
    return bytes;
}

// Counts differing colour channels, not pixels. Images of unequal size give the largest possible
// count, which fails a comparison with 0 and keeps the loop within both images.
std::size_t differingBytes(const RgbImage& a, const RgbImage& b) {
    if (a.width != b.width || a.height != b.height) return static_cast<std::size_t>(-1);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i) differing += a.rgb[i] != b.rgb[i];
    return differing;
}

// The pixels a GIF's frames write themselves, not left transparent to show the frame before.
std::vector<std::size_t> opaquePixelsOfGifFrames(const std::string& bytes) {
    std::vector<std::size_t> opaque;
    MemoryRead source{&bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, readFromMemory, &error);
    // A file that opened but could not be read must still be closed, hence the separate check on
    // gif below.
    if (!gif || DGifSlurp(gif) != GIF_OK) {
        ADD_FAILURE() << "unreadable GIF";
        if (gif) DGifCloseFile(gif, &error);
        return opaque;
    }
    for (int n = 0; n < gif->ImageCount; ++n) {
        const SavedImage& image = gif->SavedImages[n];
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, n, &control);
        std::size_t count = 0;
        // Counts over the frame's own rectangle, which may be smaller than the canvas.
        for (int i = 0; i < image.ImageDesc.Width * image.ImageDesc.Height; ++i) {
            count += image.RasterBits[i] != control.TransparentColor;
        }
        opaque.push_back(count);
    }
    DGifCloseFile(gif, &error);
    return opaque;
}

// The same frames through libwebp's animation encoder at its quickest lossless setting.
std::size_t quickestWebpSize(const DecodedFilm& film) {
    // Gives a yardstick to measure the film's own packing against. The film must have at least one
    // frame, as the first sets the canvas size.
    WebPAnimEncoderOptions options;
    WebPAnimEncoderOptionsInit(&options);
    WebPAnimEncoder* encoder = WebPAnimEncoderNew(film.frames[0].width, film.frames[0].height, &options);
    WebPConfig config;
    WebPConfigInit(&config);
    config.lossless = 1;
    config.method = 0;
    int timestamp = 0;
    for (std::size_t n = 0; n < film.frames.size(); ++n) {
        WebPPicture picture;
        WebPPictureInit(&picture);
        // Makes the import below store ARGB pixels, the form lossless coding works on, so no
        // colour is lost in a conversion to YUV.
        picture.use_argb = 1;
        picture.width = film.frames[n].width;
        picture.height = film.frames[n].height;
        WebPPictureImportRGB(&picture, film.frames[n].rgb.data(), picture.width * 3);
        // Here the timestamp is when the frame starts, unlike in the decoder, so it is advanced
        // after the frame is added.
        WebPAnimEncoderAdd(encoder, &picture, timestamp, &config);
        WebPPictureFree(&picture);
        timestamp += film.durationsMs[n];
    }
    // The empty picture marks the end of the film and so gives the last frame its length.
    WebPAnimEncoderAdd(encoder, nullptr, timestamp, nullptr);
    WebPData data;
    WebPDataInit(&data);
    WebPAnimEncoderAssemble(encoder, &data);
    // The size must be taken before the data is cleared.
    const std::size_t size = data.size;
    WebPDataClear(&data);
    WebPAnimEncoderDelete(encoder);
    return size;
}

TEST(LineageFilm, GifFramesWriteOnlyThePixelsThatChangedAndWebpIsPackedHarderThanTheQuickest) {
    // Each individual a little longer than the one before, as a lineage grows.
    RecordLogContents log{"FILM", "GOD", {}};
    std::string dna = batchtest::mixedDna(300, 11);
    for (std::size_t i = 0; i < 30; ++i) {
        // Lengthens the same DNA each time, so neighbouring frames can share much of their
        // drawing, which is where writing just the changed pixels pays.
        dna += batchtest::mixedDna(12, static_cast<std::uint32_t>(100 + i));
        log.individuals.push_back(
            {static_cast<std::int32_t>(7 * i + 1), static_cast<float>(2000 + 10 * i), dna});
    }
    const FilmShape shape{1, 12};
    const std::string gif = bytesOfFilm(FilmFormat::gif, logOf(log), {1, std::nullopt}, shape);
    const DecodedFilm film = decodeGif(gif);
    // Taken from the stored frames, because decodeGif's finished canvases no longer tell which
    // pixels a frame wrote itself.
    const std::vector<std::size_t> opaque = opaquePixelsOfGifFrames(gif);
    ASSERT_EQ(film.frames.size(), 30u);
    ASSERT_EQ(opaque.size(), 30u);
    // The first frame has nothing beneath it to show through, so it must write the whole canvas.
    EXPECT_EQ(opaque[0], static_cast<std::size_t>(film.frames[0].width) * film.frames[0].height);
    for (std::size_t n = 1; n < 30; ++n) {
        std::size_t changed = 0;
        for (std::size_t i = 0; i < film.frames[n].rgb.size(); i += 3) {
            // Compares all three channels at once, so a pixel counts once however many of them
            // changed.
            changed += std::memcmp(&film.frames[n].rgb[i], &film.frames[n - 1].rgb[i], 3) != 0;
        }
        // Equality works both ways: a larger count would mean that unchanged pixels were written
        // again, a smaller one that changes were lost.
        EXPECT_EQ(opaque[n], changed) << "frame " << n;
    }
    const std::string webp = bytesOfFilm(FilmFormat::webp, logOf(log), {1, std::nullopt}, shape);
    EXPECT_EQ(decodeWebp(webp).frames.size(), 30u);
    // Whole-number form of webp < 0.8 * quickest: against a quickest size of 1000 bytes the film
    // must stay under 800. The frames decoded from the GIF are the input to the yardstick.
    EXPECT_LT(webp.size() * 10, quickestWebpSize(film) * 8)
        << "at most four fifths of the quickest setting's size";
}

TEST(LineageFilm, FramesAreTheChosenIndividualsWithTheirCaptionsAndTheLastIsHeld) {
    const RecordLogContents log = smallLineage(7);
    const std::string bytes = logOf(log);
    const struct {
        const char* name;
        // The first member takes one record in N, the second asks for a number of frames. Either
        // way the film ends on record 6: every 4th gives 0, 4 and then 6, and 4 frames spread give
        // 0, 2, 4, 6.
        FilmChoice choice;
        std::vector<std::size_t> shown;
    } cases[] = {
        {"every record", {1, std::nullopt}, {0, 1, 2, 3, 4, 5, 6}},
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
            // Both decoders have the same signature, so the format picks the function and the rest
            // of the check is shared.
            const DecodedFilm film = (format == FilmFormat::gif ? decodeGif : decodeWebp)(
                bytesOfFilm(format, bytes, c.choice, shape, &summary));
            // Counts the records in the log, not those shown, so it stays 7 even for a film of one
            // frame.
            EXPECT_EQ(summary.records, 7u);
            EXPECT_EQ(summary.frames, c.shown.size());
            ASSERT_EQ(film.frames.size(), c.shown.size());
            for (std::size_t n = 0; n < c.shown.size(); ++n) {
                const LoggedIndividual& individual = log.individuals[c.shown[n]];
                // The whole frame, creature and caption: a frame of any other individual
                // differs at least in its caption's birth generation.
                EXPECT_EQ(differingBytes(film.frames[n],
                                         filmFrame(individual.dna, individual.birthGeneration,
                                                   individual.lifeValue, shape)),
                          0u)
                    << "frame " << n;
                // libwebp makes a film of one frame a still picture, which has no length.
                if (format == FilmFormat::webp && c.shown.size() == 1) continue;
                // The shape asks for 10 frames a second, so a frame lasts 1000 / 10 = 100 ms,
                // except the last, which is held for filmLastFrameMs.
                EXPECT_EQ(film.durationsMs[n], n + 1 == c.shown.size() ? filmLastFrameMs : 100)
                    << "frame " << n;
            }
        }
    }
}

TEST(LineageFilm, CaptionSaysBirthGenerationAndLifeValueUnderTheCreature) {
    const FilmShape shape{2, 12};
    const std::string dna = batchtest::mixedDna(200, 7);
    // Frames b and c each change one input of a, so the rows where they differ from a show where
    // that input is drawn.
    const RgbImage a = filmFrame(dna, 79, 4096.0f, shape);
    const RgbImage b = filmFrame(dna, 80, 4096.0f, shape);
    const RgbImage c = filmFrame(dna, 79, 4097.0f, shape);
    ASSERT_EQ(a.width, 402);
    // The creature's square is the same whatever the caption says; the caption lies below it.
    int firstDifferingRow = a.height, lifeRow = a.height;
    // Both rows start at the image's height, meaning no difference found; the checks that they lie
    // below it prove that each number changed the picture.
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const Rgb pa = a.at(x, y), pb = b.at(x, y), pc = c.at(x, y);
            if ((pa.r != pb.r || pa.g != pb.g || pa.b != pb.b) && y < firstDifferingRow)
                firstDifferingRow = y;
            if ((pa.r != pc.r || pa.g != pc.g || pa.b != pc.b) && y < lifeRow) lifeRow = y;
        }
    }
    EXPECT_GE(firstDifferingRow, 201 * 2);
    EXPECT_LT(firstDifferingRow, a.height);
    // The life value is on the line under the generation.
    EXPECT_GE(lifeRow, firstDifferingRow + 16);
    EXPECT_LT(lifeRow, a.height);
}

// The largest count guards the arithmetic: 63 * 2^62 does not fit 64 bits, so a plain product of
// position and count would wrap round.
TEST(LineageFilm, EvenlySpreadPicksEndOnTheLastAndNeverRepeat) {
    for (const std::uint64_t count : {1ull, 2ull, 7ull, 1000ull, 123456789ull, 1ull << 62}) {
        for (const std::uint64_t frames : {1ull, 2ull, 3ull, 64ull}) {
            // More frames than records cannot all be different, so the rule does not apply.
            if (frames > count) continue;
            SCOPED_TRACE(std::to_string(frames) + " of " + std::to_string(count));
            // A single frame shows the last record rather than the first, which is why the check
            // for index 0 is made for two frames or more.
            EXPECT_EQ(evenlySpreadIndex(frames - 1, frames, count), count - 1);
            if (frames > 1) {
                EXPECT_EQ(evenlySpreadIndex(0, frames, count), 0u);
            }
            // Strictly rising indices mean both that no record is repeated and that the order of
            // the log is kept.
            for (std::uint64_t n = 1; n < frames; ++n) {
                EXPECT_LT(evenlySpreadIndex(n - 1, frames, count), evenlySpreadIndex(n, frames, count));
            }
        }
    }
}

TEST(LineageFilm, BranchedLogPlaysInTheOrderWritten) {
    // With the changes below the generations run 3, 13, 23, 15, 18. Sorting by generation would
    // move the third record to the end, so the comparison frame by frame would fail.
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

TEST(LineageFilm, CaptionsCarryTheEnglishWordsAndTheWidestNumbersWhole) {
    // At scale 1 the creature is narrower than its captions: the frame is widened for them.
    const FilmShape shape{1, 12};
    // Both numbers are the longest their captions can carry. Each line comes to 31 characters of 8
    // pixels, 248 in all, against a creature 201 pixels wide.
    const RgbImage frame = filmFrame(batchtest::mixedDna(90, 3), -2147483647 - 1, -3.4028235e38f, shape);
    const struct {
        int top;
        std::string text;
    } lines[] = {
        {201 + 4, sjis("誕生世代") + " generation-2147483648 "},
        {201 + 4 + 16 + 2, sjis("生命値") + " life value-3.402823E+38 "},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.text);
        // As wide as the frame, so the comparison covers the whole row: a cut caption and stray
        // pixels beside it both count.
        RgbImage expected(frame.width, 16);
        drawText(expected, 4, 0, line.text, Rgb{255, 255, 255});
        std::size_t differing = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                const Rgb a = frame.at(x, line.top + y), b = expected.at(x, y);
                differing += a.r != b.r || a.g != b.g || a.b != b.b;
            }
        }
        EXPECT_EQ(differing, 0u);
    }
}

TEST(LineageFilm, AFilmWithoutAChoiceSpreadsItsFramesOverTheLogAndHoldsTheRises) {
    // 39 records at 2 frames a second: 20 frames, every second record from the first to the
    // last. The life value rises at records 10 and 30, so frames 5 and 15 are held.
    RecordLogContents log = smallLineage(39);
    for (std::size_t i = 0; i < log.individuals.size(); ++i) {
        // Life values are 100 for records 0 to 9, 150 for 10 to 29 and 175 from 30 on, so there
        // are exactly two rises.
        log.individuals[i].lifeValue = 100.0f + (i >= 10 ? 50.0f : 0.0f) + (i >= 30 ? 25.0f : 0.0f);
    }
    const FilmShape shape{1, 2};
    for (const FilmFormat format : {FilmFormat::gif, FilmFormat::webp}) {
        SCOPED_TRACE(format == FilmFormat::gif ? "GIF" : "WebP");
        FilmSummary summary;
        const DecodedFilm film = (format == FilmFormat::gif ? decodeGif : decodeWebp)(
            bytesOfFilm(format, logOf(log), {}, shape, &summary));
        EXPECT_EQ(summary.records, 39u);
        EXPECT_EQ(summary.frames, 20u);
        ASSERT_EQ(film.frames.size(), 20u);
        for (std::size_t n = 0; n < 20; ++n) {
            // Spreading 20 frames over indices 0 to 38 advances 38 / 19 = 2 records a frame, so
            // frame 5 shows record 10 and frame 15 record 30.
            const LoggedIndividual& individual = log.individuals[2 * n];
            EXPECT_EQ(differingBytes(film.frames[n], filmFrame(individual.dna, individual.birthGeneration,
                                                               individual.lifeValue, shape)),
                      0u)
                << "frame " << n;
            // 500 ms a frame; a rise held for three frames' length; the last for a second.
            const int expected = n == 5 || n == 15 ? 1500 : n == 19 ? 1000 : 500;
            EXPECT_EQ(film.durationsMs[n], expected) << "frame " << n;
        }
    }
}

TEST(LineageFilm, FrameLengthsHoldRisesWithinTheirBudget) {
    std::vector<float> climbing;
    // 101 values make 100 rises, enough to use up the budget for holds.
    for (int n = 0; n <= 100; ++n) climbing.push_back(static_cast<float>(n));
    const struct {
        const char* name;
        std::vector<float> lifeValues;
        bool holdRises;
        std::vector<int> expected;
    } cases[] = {
        {"no rise", {5, 5, 5}, true, {100, 100, 1000}},
        {"two rises, each held 200 ms more", {5, 6, 6, 7}, true, {100, 300, 100, 1000}},
        {"a fall is not held, the rise after it is", {7, 5, 6, 6}, true, {100, 100, 300, 1000}},
        {"no holds asked for", {5, 6, 6, 7}, false, {100, 100, 100, 1000}},
        {"one frame", {9}, true, {1000}},
    };
    // At 10 frames a second a frame lasts 100 ms. In 5, 6, 6, 7 the rise at frame 1 makes it 100 +
    // 200 = 300, while the rise at frame 3 falls on the last frame, which keeps its 1000.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(filmFrameDurations(c.lifeValues, 10, c.holdRises), c.expected);
    }
    // A hundred rises share the 5 s budget: 50 ms more each rather than 200.
    const std::vector<int> durations = filmFrameDurations(climbing, 10, true);
    ASSERT_EQ(durations.size(), 101u);
    EXPECT_EQ(durations[0], 100);
    EXPECT_EQ(durations[1], 150);
    EXPECT_EQ(durations[99], 150);
    EXPECT_EQ(durations[100], 1000);
}

TEST(LineageFilm, AFilmWithoutAChoiceLastsTenToSixteenSecondsAtAnyFps) {
    for (const int fps : {1, 2, 7, 12, 24, 50}) {
        const std::uint64_t frames = defaultFilmFrames(fps);
        // Flat and climbing are the two extremes: no frame held, and a rise at each frame after
        // the first. Twenty frames at 2 fps last 19 * 500 + 1000 = 10500 ms when flat, and the
        // holds can add up to their 5 s budget.
        for (const bool climbing : {false, true}) {
            SCOPED_TRACE(std::to_string(fps) + " fps, " + (climbing ? "rising at every frame" : "flat"));
            std::vector<float> lifeValues;
            for (std::uint64_t n = 0; n < frames; ++n)
                lifeValues.push_back(climbing ? static_cast<float>(n) : 1.0f);
            long totalMs = 0;
            for (const int ms : filmFrameDurations(lifeValues, fps, true)) totalMs += ms;
            EXPECT_GE(totalMs, 10'000);
            EXPECT_LE(totalMs, 16'000);
        }
    }
}

TEST(FilmEncoder, AGifShowsThePalettesColoursExactlyAndAnyOtherAsBlack) {
    // Every palette colour and colours near them: a channel of 1, 254 or 128 is no palette's.
    const Rgb shown[] = {{0, 0, 0},   {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
                         {255, 0, 0}, {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
    const Rgb outside[] = {{1, 0, 0},    {254, 255, 255}, {0, 128, 0},
                           {48, 48, 48}, {255, 255, 254}, {0, 0, 1}};
    // Blue throughout, so that a pixel wrongly left transparent in the second frame shows as blue
    // and not as the black or other colour expected there.
    RgbImage first(8, 2, Rgb{0, 0, 255});
    RgbImage second(8, 2);
    for (int x = 0; x < 8; ++x) second.set(x, 0, shown[x]);
    for (int x = 0; x < 6; ++x) second.set(x, 1, outside[x]);
    // The one pixel of the bottom row that does not change between the frames; it must come out
    // blue whether it is written again or left transparent.
    second.set(6, 1, Rgb{0, 0, 255});  // as in the first frame
    second.set(7, 1, Rgb{255, 255, 0});
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = ::open_memstream(&buffer, &size);
    {
        const auto encoder = makeFilmEncoder(FilmFormat::gif, out, 8, 2);
        encoder->addFrame(first, 100);
        encoder->addFrame(second, 100);
        // Called before the encoder goes and the stream closes, so that the film is complete when
        // its bytes are read.
        encoder->finish();
    }
    std::fclose(out);
    const std::string bytes(buffer, size);
    std::free(buffer);
    const DecodedFilm film = decodeGif(bytes);
    ASSERT_EQ(film.frames.size(), 2u);
    for (int x = 0; x < 8; ++x) {
        // The top row is checked against the palette colours that went in. Below, columns 0 to 5
        // must have turned black, while columns 6 and 7 hold palette colours and must come back as
        // they were.
        const Rgb top = film.frames[1].at(x, 0), bottom = film.frames[1].at(x, 1),
                  expected = second.at(x, 1);
        EXPECT_TRUE(top.r == shown[x].r && top.g == shown[x].g && top.b == shown[x].b) << x;
        if (x < 6) {
            EXPECT_TRUE(bottom.r == 0 && bottom.g == 0 && bottom.b == 0) << x;
        } else {
            EXPECT_TRUE(bottom.r == expected.r && bottom.g == expected.g && bottom.b == expected.b) << x;
        }
    }
}

// A log recorded afresh while its film is made (the recorder empties the file and begins again)
// must not give a shorter film without a word: whether the film reads it twice (a frame count)
// or once (every Nth), the making is refused as the contact sheet refuses it.
TEST(LineageFilm, ALogRecordedAfreshWhileReadIsRefused) {
    const RecordLogContents lineage = smallLineage(200);
    const std::string whole = logOf(lineage);
    RecordLogContents restarted = lineage;
    // Keeps the first two records, so the new log begins with the same bytes as the old and
    // differs by being far shorter. The change cannot be noticed from the start of the file.
    restarted.individuals.resize(2);
    const std::string afresh = logOf(restarted);
    // Were the log short enough to be held whole, the reader might never go back to the file and
    // meet the change.
    ASSERT_GT(whole.size(), 2 * 65536u) << "the log must be longer than what the reader holds at once";
    const struct {
        const char* what;
        FilmChoice choice;
    } cases[] = {{"a frame count", FilmChoice{std::nullopt, 3}},
                 {"every 50th", FilmChoice{50, std::nullopt}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        const auto log = folder / "KIROKU.DAT";
        batchtest::writeBytes(log, whole);
        // Opened on the full log; the same path is rewritten later while this reader is in use.
        RecordLogReader reader(log);
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        bool recordedAfresh = false;
        {
            FilmShape shape;
            const auto encoder = makeFilmEncoder(FilmFormat::gif, out, filmFrameWidth(shape),
                                                 filmFrameHeight(shape));
            // Uses the progress callback to change the log in the middle of the making, at a point
            // the test controls. The flag lets the rewrite happen once, at the first call.
            const auto recordAfresh = [&](std::uint64_t, std::uint64_t) {
                if (recordedAfresh) return;
                recordedAfresh = true;
                batchtest::writeBytes(log, afresh);
            };
            try {
                writeLogFilm(reader, c.choice, shape, *encoder, recordAfresh);
                // Reached when nothing was thrown. An exception of a type other than runtime_error
                // is not caught here and fails the test by itself.
                ADD_FAILURE() << "a film was made of a log that changed while it was read";
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "the log changed while it was read; try again");
            }
        }
        // Without this a film refused before the callback ran would pass, though the log had not
        // yet changed.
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
        const auto encoder = makeFilmEncoder(FilmFormat::gif, out, filmFrameWidth(shape),
                                             filmFrameHeight(shape));
        // The 200 are the records read, not the frames, so this shows that the log was followed to
        // its end.
        EXPECT_EQ(writeLogFilm(reader, FilmChoice{50, std::nullopt}, shape, *encoder).records, 200u);
    }
    std::fclose(out);
}

TEST(FilmFile, WrittenWholeOrTheOldFileKept) {
    ScratchFolder folder;
    const auto target = folder / "film.gif";
    batchtest::writeBytes(target, "old film");
    // The writer fails after some bytes have gone out, the case in which writing straight to the
    // target would have destroyed the old film.
    EXPECT_THROW(writeFilmFile(target,
                               [](std::FILE* out) {
                                   std::fputs("half a film", out);
                                   // The exception must also reach the caller, so that a failed
                                   // film is not taken for a finished one.
                                   throw std::runtime_error("the log changed");
                               }),
                 std::runtime_error);
    EXPECT_EQ(batchtest::readBytes(target), "old film");
    writeFilmFile(target, [](std::FILE* out) { std::fputs("new film", out); });
    EXPECT_EQ(batchtest::readBytes(target), "new film");
    // Counted after one failed and one successful write, so a leftover from either would make it
    // more than the target alone.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++entries;
    EXPECT_EQ(entries, 1u) << "a temporary file was left behind";
}

}  // namespace
}  // namespace codon
