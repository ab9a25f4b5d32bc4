// The pictures of a log streamed from its file against the same pictures made from the whole log
// in memory: the sheet written a strip at a time, and the plot that keeps only the corners that
// can be seen.
#include <gtest/gtest.h>
#include <png.h>

#include <sys/wait.h>

#include <cstdlib>
#include <cstring>

#include "batch/batch_test_support.h"
#include "genefile/record_log.h"
#include "genefile/record_log_reader.h"
#include "pictures/contact_sheet.h"
#include "pictures/lineage_plot.h"

namespace codon {
namespace {

using batchtest::ScratchFolder;

// Reads with libpng's simplified interface in two steps, header first and pixels second, because
// the pixel buffer can be sized only once the header has given width and height. A failure is
// recorded against the running test and an image is still returned, so the caller carries on to
// its own comparison.
RgbImage readPng(const std::filesystem::path& path) {
    png_image info;
    std::memset(&info, 0, sizeof info);
    // libpng checks this field when the read begins and refuses the structure if it is not set.
    info.version = PNG_IMAGE_VERSION;
    RgbImage image;
    if (!png_image_begin_read_from_file(&info, path.c_str())) {
        ADD_FAILURE() << "not a PNG: " << path;
        return image;
    }
    // Beginning the read filled in the file's own format. Replacing it here, before the read is
    // finished, makes libpng convert to three 8-bit channels whatever the file holds.
    info.format = PNG_FORMAT_RGB;
    image = RgbImage(static_cast<int>(info.width), static_cast<int>(info.height));
    // A row stride of 0 means rows packed without padding, so the buffer must hold width * height
    // * 3 bytes.
    if (!png_image_finish_read(&info, nullptr, image.rgb.data(), 0, nullptr)) {
        ADD_FAILURE() << "unreadable PNG: " << info.message;
    }
    return image;
}

// The size assertions leave this function when they fail, which keeps the loop from running past
// the end of a smaller image. Differences are counted and checked once, so two unlike pictures
// give one failure with a number instead of one for each byte.
void expectSamePixels(const RgbImage& a, const RgbImage& b) {
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i) differing += a.rgb[i] != b.rgb[i];
    EXPECT_EQ(differing, 0u);
}

// Puts a log into the bytes of its file, header first and then the records in order, so that a
// test can hold the same log both in memory and on disk.
std::string logOf(const RecordLogContents& log) {
    std::string bytes = recordLogHeader(log.geneName, log.parentName);
    for (const auto& individual : log.individuals) {
        bytes += recordLine(individual.dna, individual.birthGeneration, individual.lifeValue);
    }
    return bytes;
}

// The seed is fixed, so equal arguments give an equal log on each run. Birth generations start at
// 5 and rise by the given distance: three records 20 apart are born at 5, 25 and 45.
RecordLogContents lineage(std::size_t count, std::int32_t generationsApart) {
    RecordLogContents log;
    log.geneName = "LINE";
    log.parentName = "GOD";
    std::uint32_t seed = 99;
    for (std::size_t i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps modulo 2^32 by definition. The values below take higher bits
        // of the seed, since the low bits of such a generator repeat after short periods.
        seed = seed * 1103515245u + 12345u;
        // Values that jump up and down, so that one pixel column holds many different steps.
        const float life = static_cast<float>((seed >> 8) % 7585);
        // The remainder is 0 to 199, so the length asked for lies between 40 and 239.
        log.individuals.push_back({static_cast<std::int32_t>(i) * generationsApart + 5, life,
                                   batchtest::mixedDna(40 + (seed >> 20) % 200, seed)});
    }
    return log;
}

TEST(StreamedContactSheet, SameAsTheSheetDrawnWhole) {
    const struct {
        std::size_t count;
        SheetShape shape;
        std::size_t every;
    } cases[] = {{1, {1, 0}, 1}, {7, {1, 3}, 1}, {11, {2, 0}, 3}, {12, {1, 4}, 1}, {30, {1, 5}, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " individuals, every " + std::to_string(c.every));
        ScratchFolder folder;
        const RecordLogContents log = lineage(c.count, 3);
        batchtest::writeBytes(folder / "KIROKU.DAT", logOf(log));

        RecordLogReader reader(folder / "KIROKU.DAT");
        const SheetPlan plan = planContactSheet(reader, c.shape, c.every);
        EXPECT_EQ(plan.count, c.count);
        EXPECT_EQ(plan.chosen, chooseSheetEntries(c.count, c.every));
        writeContactSheet(reader, plan, folder / "sheet.png");
        expectSamePixels(readPng(folder / "sheet.png"), contactSheet(log, plan.chosen, c.shape, plan.step));
    }
}

TEST(StreamedContactSheet, BranchedLogsHeaderSpansTheGenerationsOfThePicturesShown) {
    ScratchFolder folder;
    RecordLogContents log = lineage(40, 10);  // generations 5, 15, ..., 395
    // Branched at record 30 back to generation 100: the last record is far from the highest.
    for (std::size_t i = 30; i < log.individuals.size(); ++i) {
        // Records 30 to 39 get generations 100, 104, ..., 136, while record 29 keeps 295, the
        // highest in the log.
        log.individuals[i].birthGeneration = 100 + static_cast<std::int32_t>(i - 30) * 4;
    }
    batchtest::writeBytes(folder / "KIROKU.DAT", logOf(log));
    RecordLogReader reader(folder / "KIROKU.DAT");
    const SheetPlan plan = planContactSheet(reader, {1, 0}, 3);
    std::int32_t lowest = INT32_MAX, highest = INT32_MIN;
    for (const std::size_t n : plan.chosen) {
        lowest = std::min(lowest, log.individuals[n].birthGeneration);
        highest = std::max(highest, log.individuals[n].birthGeneration);
    }
    EXPECT_EQ(plan.firstGeneration, lowest);
    EXPECT_EQ(plan.lastGeneration, highest);
    // Record 29 would make this 295 if it were among the chosen, so the header's range must come
    // from the pictures shown, not from the whole log.
    EXPECT_EQ(highest, 275);  // record 27, not the last record's 136
    writeContactSheet(reader, plan, folder / "sheet.png");
    expectSamePixels(readPng(folder / "sheet.png"), contactSheet(log, plan.chosen, {1, 0}, plan.step));
}

// The plot as it was drawn before any corner was left out: every corner of the staircase.
PlotLayout everyCorner(const RecordLogContents& log) {
    // The extent must have taken in every record before the frame is made, because the axis ranges
    // come from it.
    LineageExtent extent;
    for (const auto& individual : log.individuals) extent.take(individual);
    PlotLayout layout = lineagePlotFrame({log.geneName, log.parentName}, extent);
    for (std::size_t i = 0; i < log.individuals.size(); ++i) {
        const auto& individual = log.individuals[i];
        const double generation = individual.birthGeneration;
        // The old value is carried to the new generation before the new value is added; the other
        // order would slope the lines. Values 100 at generation 5 and 200 at 25 give (5,100),
        // (25,100), (25,200), so n records make 2n - 1 corners. No line starts are set, which
        // suits logs whose generations never go back.
        if (i > 0) {
            layout.panels[0].corners.emplace_back(generation, log.individuals[i - 1].lifeValue);
            layout.panels[1].corners.emplace_back(generation, log.individuals[i - 1].dna.size());
        }
        layout.panels[0].corners.emplace_back(generation, individual.lifeValue);
        layout.panels[1].corners.emplace_back(generation, individual.dna.size());
    }
    return layout;
}

TEST(StreamedLineagePlot, KeepsFewCornersAndDrawsTheSamePixels) {
    const struct {
        std::size_t count;
        std::int32_t apart;
        bool thinned;
    } cases[] = {
        {3, 20, false},  // every corner in a column of its own
        {2000, 1, true},  // about two records a pixel column
        {20000, 3, true},  // many
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " records");
        ScratchFolder folder;
        const RecordLogContents log = lineage(c.count, c.apart);
        batchtest::writeBytes(folder / "KIROKU.DAT", logOf(log));
        RecordLogReader reader(folder / "KIROKU.DAT");
        const PlotLayout streamed = lineagePlotLayout(reader);
        const PlotLayout whole = everyCorner(log);

        EXPECT_EQ(streamed.title, whole.title);
        EXPECT_EQ(streamed.x.low, whole.x.low);
        EXPECT_EQ(streamed.x.high, whole.x.high);
        for (std::size_t p = 0; p < 2; ++p) {
            EXPECT_EQ(streamed.panels[p].y.high, whole.panels[p].y.high);
            const auto& kept = streamed.panels[p].corners;
            if (c.thinned) {
                EXPECT_LT(kept.size(), whole.panels[p].corners.size());
                EXPECT_LE(kept.size(), 4u * (streamed.plotWidth + 1));
            } else {
                EXPECT_EQ(kept, whole.panels[p].corners);
            }
            EXPECT_EQ(kept.front(), whole.panels[p].corners.front());
            EXPECT_EQ(kept.back(), whole.panels[p].corners.back());
        }
        expectSamePixels(lineagePlotPicture(streamed), lineagePlotPicture(whole));
        // The in-memory path keeps the same corners as the streamed one.
        EXPECT_EQ(lineagePlotLayout(log).panels[0].corners, streamed.panels[0].corners);
    }
}

// A log cut off in its last record is drawn from the records before it, with one warning.
TEST(StreamedLineagePlot, CutOffLogDrawsItsCompleteRecords) {
    ScratchFolder folder;
    const RecordLogContents log = lineage(50, 4);
    const std::string bytes = logOf(log);
    batchtest::writeBytes(folder / "CUT.DAT", bytes.substr(0, bytes.size() - 9));
    std::vector<std::string> warnings;
    RecordLogReader cut(folder / "CUT.DAT", [&](const std::string& line) { warnings.push_back(line); });
    const PlotLayout fromCut = lineagePlotLayout(cut);
    RecordLogContents complete = log;
    complete.individuals.pop_back();
    EXPECT_EQ(fromCut.panels[1].corners, lineagePlotLayout(complete).panels[1].corners);
    EXPECT_EQ(warnings.size(), 1u) << "warned once, though read twice";
}

// The faults as a user met them: a log whose DNAs and names hold line ends, cut off in its last
// record as a killed run leaves it, is drawn by both tools with one warning.
TEST(StreamedPictures, ToolsDrawACutOffLogWithLineEndsInside) {
    ScratchFolder folder;
    RecordLogContents log = lineage(40, 2);
    log.geneName = "TYPED\n";
    log.parentName = "P\r\nQ";
    for (std::size_t i = 0; i < log.individuals.size(); i += 3) log.individuals[i].dna += "\n";
    const std::string bytes = logOf(log);
    batchtest::writeBytes(folder / "KIROKU.DAT", bytes.substr(0, bytes.size() - 20));
    for (const std::string command :
         {"plot KIROKU.DAT -o p.svg", "plot KIROKU.DAT -o p.png", "render --sheet KIROKU.DAT -o s.png"}) {
        SCOPED_TRACE(command);
        const std::string run = "cd '" + folder.path().string() + "' && " CODON_BINARY " " + command +
                                " > out.txt 2> err.txt";
        const int raw = std::system(run.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 0);
        const std::string err = batchtest::readBytes(folder / "err.txt");
        // Said by the command that read the log.
        const std::string said = "codon-garden " + command.substr(0, command.find(' '));
        EXPECT_EQ(err, said +
                           ": KIROKU.DAT: the log ends inside its last record (record 40 "
                           "at byte " +
                           std::to_string(bytes.size() - recordLine(log.individuals.back().dna,
                                                                    log.individuals.back().birthGeneration,
                                                                    log.individuals.back().lifeValue)
                                                             .size()) +
                           "), which is skipped; the 39 complete records before it are read\n");
    }
    EXPECT_NE(batchtest::readBytes(folder / "p.svg").find("(39 records)"), std::string::npos);
    EXPECT_EQ(batchtest::pngSize(batchtest::readBytes(folder / "p.png")).first, 960);
    EXPECT_GT(batchtest::pngSize(batchtest::readBytes(folder / "s.png")).first, 0);
}

}  // namespace
}  // namespace codon
