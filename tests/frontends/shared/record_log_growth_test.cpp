// The record log's size and growth as the title and the panel show them: looked up in the file
// system only now and then, the rate over the last seconds, started afresh for each log; and the
// words they are shown in.
#include "frontends/shared/record_log_growth.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "frontends/shared/notices.h"
#include "genefile/scratch_folder.h"

namespace codon {
namespace {

using std::chrono::milliseconds;
using Clock = RecordLogGrowth::Clock;

void growTo(const std::filesystem::path& path, std::size_t bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(bytes, 'A');
}

TEST(RecordLogGrowth, LooksTwiceASecondAtMostAndMeasuresTheGrowth) {
    testfiles::ScratchFolder folder;
    const std::filesystem::path log = folder / "KIROKU.DAT";
    const Clock::time_point start{};
    RecordLogGrowth growth;
    growTo(log, 1000);
    growth.follow(start, log);
    EXPECT_EQ(growth.bytes(), 1000u);
    EXPECT_EQ(growth.bytesPerSecond(), 0.0);
    // Looked at again only once half a second has gone.
    growTo(log, 1500);
    growth.follow(start + milliseconds(200), log);
    EXPECT_EQ(growth.bytes(), 1000u);
    growth.follow(start + milliseconds(500), log);
    EXPECT_EQ(growth.bytes(), 1500u);
    EXPECT_DOUBLE_EQ(growth.bytesPerSecond(), 1000.0);
    // Stopped: no size, no rate; another log starts from nothing.
    growth.follow(start + milliseconds(600), std::nullopt);
    EXPECT_EQ(growth.bytes(), std::nullopt);
    EXPECT_EQ(growth.bytesPerSecond(), 0.0);
    growTo(folder / "OTHER.DAT", 10);
    growth.follow(start + milliseconds(700), folder / "OTHER.DAT");
    EXPECT_EQ(growth.bytes(), 10u);
    EXPECT_EQ(growth.bytesPerSecond(), 0.0);
    // A log that is not there shows no size rather than a wrong one.
    growth.follow(start + milliseconds(800), folder / "GONE.DAT");
    EXPECT_EQ(growth.bytes(), std::nullopt);
}

TEST(RecordLogGrowth, TheRateFollowsTheLastSecondsNotTheWholeRecording) {
    RecordLogGrowth growth;
    const Clock::time_point start{};
    // Slow for ten seconds, then 1 MiB a second.
    std::uint64_t bytes = 0;
    for (int tenth = 0; tenth <= 100; ++tenth)
        growth.sample(start + milliseconds(100 * tenth), bytes += 100);
    for (int tenth = 101; tenth <= 140; ++tenth)
        growth.sample(start + milliseconds(100 * tenth), bytes += 104857);
    EXPECT_NEAR(growth.bytesPerSecond(), 1048570.0, 1.0);
}

TEST(RecordingNote, SaysTheSizeAndTheRateOnceKnown) {
    const struct {
        std::optional<std::uint64_t> bytes;
        double perSecond;
        const char* note;
    } cases[] = {
        {std::nullopt, 0.0, "recording"},
        {512, 0.0, "recording 512 bytes"},
        {1536000, 0.0, "recording 1.5 MiB"},
        {3ull << 30, 1.0e9, "recording 3.0 GiB, 953.7 MiB/s"},
    };
    for (const auto& c : cases) EXPECT_EQ(recordingNote(c.bytes, c.perSecond), c.note);
    EXPECT_EQ(recordLogStoppedNotice("KIROKU.DAT", "it reached its limit of 10.0 MiB"),
              "KIROKU.DAT: recording stopped, it reached its limit of 10.0 MiB");
}

}  // namespace
}  // namespace codon
