// The window's pure parts: placement of the screen in a window of any size, frame pacing, the
// blink phase, the bell's samples and the test of whether a window would be seen.
#include <gtest/gtest.h>

#include <vector>

#include "frontends/sdl/sdl_beep.h"
#include "frontends/sdl/sdl_display_check.h"
#include "frontends/sdl/sdl_letterbox.h"
#include "frontends/sdl/sdl_timing.h"
#include "frontends/sdl/sdl_window_placement.h"

namespace codon {
namespace {

// The scale is the smaller of the two whole quotients, width / 640 and height / 400, and half of
// each leftover becomes the margin, rounded down. When either quotient is 0 the picture shrinks
// instead, keeping its 8:5 shape.
TEST(ScreenPlacement, LargestWholeMultipleCentredOrFittedWhenSmaller) {
    struct PlacementCase {
        int outputWidth, outputHeight;
        ScreenPlacement expected;
    };
    // For 1300 x 810 both quotients are 2, which leaves 20 and 10 pixels over and so margins of 10
    // and 5. An odd leftover shows the rounding: 1919 - 1280 = 639 gives 319. A window of no width
    // must give an empty placement, not a division gone wrong.
    const std::vector<PlacementCase> cases = {
        {640, 400, {0, 0, 640, 400}},
        {1280, 800, {0, 0, 1280, 800}},
        {1300, 810, {10, 5, 1280, 800}},
        {1919, 1000, {319, 100, 1280, 800}},  // one pixel short of a factor of 3 in width
        {2000, 820, {360, 10, 1280, 800}},  // tall enough for 2 only
        {1279, 1200, {319, 400, 640, 400}},
        {320, 400, {0, 100, 320, 200}},  // smaller: fitted to the width
        {640, 200, {160, 0, 320, 200}},  // smaller: fitted to the height
        {0, 400, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const ScreenPlacement p = placeScreen(c.outputWidth, c.outputHeight, 640, 400);
        EXPECT_EQ(p.x, c.expected.x) << c.outputWidth << "x" << c.outputHeight;
        EXPECT_EQ(p.y, c.expected.y) << c.outputWidth << "x" << c.outputHeight;
        EXPECT_EQ(p.width, c.expected.width) << c.outputWidth << "x" << c.outputHeight;
        EXPECT_EQ(p.height, c.expected.height) << c.outputWidth << "x" << c.outputHeight;
    }
}

// The expected x and y are the corner of the window's contents, not of its frame, so the frame's
// top and left sides are added after the centring.
TEST(WindowPlacement, LargestWholeScaleThatFitsWithItsFrameCentredInTheUsableArea) {
    struct PlacementCase {
        const char* what;
        DisplayArea usable;
        WindowFrame frame;
        // Empty means no cap. With a known area the cap can only lower the scale; with no area it
        // is the scale itself.
        std::optional<int> largestScale;
        WindowPlacement expected;
    };
    // The frame's first number is its top side. With {30, 2, 2, 2} in 1920 x 1080 the framed
    // window is 1284 x 832, so its corner lies at (318, 124) and its contents at (320, 154). The
    // area's own origin is added too: 27 + (1053 - 800) / 2 = 153, rounded down.
    const std::vector<PlacementCase> cases = {
        {"1024 x 768: scale 1, centred", {0, 0, 1024, 768}, {}, {}, {1, 192, 184, 640, 400}},
        {"full HD with a panel at the top", {0, 27, 1920, 1053}, {}, {}, {2, 320, 153, 1280, 800}},
        {"4K: no cap without --scale", {0, 0, 3840, 2160}, {}, {}, {5, 320, 80, 3200, 2000}},
        {"4K capped by --scale 2", {0, 0, 3840, 2160}, {}, 2, {2, 1280, 680, 1280, 800}},
        {"a cap above what fits is not reached", {0, 0, 1920, 1080}, {}, 9, {2, 320, 140, 1280, 800}},
        {"exactly 1280 x 800 fits scale 2", {0, 0, 1280, 800}, {}, {}, {2, 0, 0, 1280, 800}},
        {"the frame's title bar leaves room for scale 1 only",
         {0, 0, 1280, 800},
         {30, 1, 1, 1},
         {},
         {1, 320, 214, 640, 400}},
        {"the frame counts in the centring",
         {0, 0, 1920, 1080},
         {30, 2, 2, 2},
         {},
         {2, 320, 154, 1280, 800}},
        {"a second display to the right", {1920, 0, 1280, 1024}, {}, {}, {2, 1920, 112, 1280, 800}},
        {"too small for scale 1: top left kept in sight",
         {10, 20, 600, 380},
         {24, 0, 0, 0},
         {},
         {1, 10, 44, 640, 400}},
        {"no area known: the cap alone", {}, {}, 3, {3, 0, 0, 1920, 1200}},
        {"no area known, no cap", {}, {}, {}, {1, 0, 0, 640, 400}},
    };
    for (const PlacementCase& c : cases) {
        const WindowPlacement p = placeWindow(c.usable, c.frame, c.largestScale, 640, 400);
        EXPECT_EQ(p.scale, c.expected.scale) << c.what;
        EXPECT_EQ(p.x, c.expected.x) << c.what;
        EXPECT_EQ(p.y, c.expected.y) << c.what;
        EXPECT_EQ(p.width, c.expected.width) << c.what;
        EXPECT_EQ(p.height, c.expected.height) << c.what;
    }
}

TEST(RefreshPacer, PresentsAtMostOncePerRefresh) {
    RefreshPacer pacer;
    pacer.setRefreshRate(50);  // 20 ms
    EXPECT_TRUE(pacer.isDue(0.0));
    pacer.markPresented(100.0);
    EXPECT_FALSE(pacer.isDue(100.0));
    EXPECT_FALSE(pacer.isDue(119.9));
    EXPECT_TRUE(pacer.isDue(120.0));
    // The interval runs from the moment really presented, not from a fixed 20 ms grid: after 125
    // the next frame is due at 145. Counting from the 120 at which the last one fell due would
    // make 144 late enough.
    pacer.markPresented(125.0);
    EXPECT_FALSE(pacer.isDue(144.0));

    pacer.setRefreshRate(0);  // unknown: taken as 60 Hz
    EXPECT_NEAR(pacer.intervalMs(), 1000.0 / 60, 1e-9);
    pacer.setRefreshRate(144);
    EXPECT_NEAR(pacer.intervalMs(), 1000.0 / 144, 1e-9);
}

TEST(RefreshPacer, TellsHowLongUntilTheNextFrameIsDue) {
    RefreshPacer pacer;
    pacer.setRefreshRate(50);  // 20 ms
    // Nothing shown yet: a frame is due at once.
    EXPECT_EQ(pacer.msUntilDue(1234.0), 0.0);
    pacer.markPresented(100.0);
    struct WaitCase {
        double nowMs;
        double untilDueMs;
    };
    // The last case is long overdue and must give 0, not -280, since a caller may use the result
    // as a length of time to wait.
    for (const WaitCase& c :
         std::vector<WaitCase>{{100.0, 20.0}, {105.5, 14.5}, {119.0, 1.0}, {120.0, 0.0}, {400.0, 0.0}}) {
        EXPECT_DOUBLE_EQ(pacer.msUntilDue(c.nowMs), c.untilDueMs) << c.nowMs;
        // The wait ends exactly where isDue turns true.
        EXPECT_EQ(pacer.isDue(c.nowMs), c.untilDueMs == 0.0) << c.nowMs;
    }
}

// The phase depends on the time within the second alone: 12345 leaves 345, which is lit, and 12875
// leaves 875, which is dark. The flip belongs to the new phase, so 500 is already dark.
TEST(BlinkPhase, LitForHalfOfEverySecond) {
    struct PhaseCase {
        std::uint64_t ms;
        bool lit;
    };
    for (const PhaseCase& c : std::vector<PhaseCase>{{0, true},
                                                     {499, true},
                                                     {500, false},
                                                     {999, false},
                                                     {1000, true},
                                                     {12345, true},
                                                     {12875, false}}) {
        EXPECT_EQ(blinkLitAt(c.ms), c.lit) << c.ms;
    }
}

// At a flip the answer is the whole 500 to the next one, never 0, so a wait of this length always
// moves on. 12875 is 375 into its half second, which leaves 125.
TEST(BlinkPhase, TimeUntilTheNextFlip) {
    struct FlipCase {
        std::uint64_t ms;
        std::uint64_t untilFlip;
    };
    for (const FlipCase& c :
         std::vector<FlipCase>{{0, 500}, {1, 499}, {499, 1}, {500, 500}, {999, 1}, {12875, 125}}) {
        EXPECT_EQ(msUntilBlinkFlip(c.ms), c.untilFlip) << c.ms;
        // Just before the flip the phase is still the old one, and at it the new one.
        EXPECT_EQ(blinkLitAt(c.ms + c.untilFlip - 1), blinkLitAt(c.ms)) << c.ms;
        EXPECT_NE(blinkLitAt(c.ms + c.untilFlip), blinkLitAt(c.ms)) << c.ms;
    }
}

// Either variable is enough, and an empty value counts the same as an unset one.
TEST(DisplayCheck, TheEnvironmentMustNameADisplay) {
    struct EnvironmentCase {
        const char* display;
        const char* wayland;
        bool names;
    };
    const std::vector<EnvironmentCase> cases = {
        {nullptr, nullptr, false},    {"", "", false},
        {"", nullptr, false},         {":0", nullptr, true},
        {nullptr, "wayland-0", true}, {"", "wayland-1", true},
        {"localhost:10.0", "", true},
    };
    for (const auto& c : cases) {
        // A null pointer is printed as "(unset)" so that its failure can be told from that of an
        // empty string.
        EXPECT_EQ(environmentNamesDisplay(c.display, c.wayland), c.names)
            << (c.display ? c.display : "(unset)") << " / " << (c.wayland ? c.wayland : "(unset)");
    }
}

// The whole name is compared without regard to case, so "offscreenx" is no match, and an empty
// name counts as drawing nowhere.
TEST(DisplayCheck, DriversThatDrawNowhereAreKnown) {
    struct DriverCase {
        const char* name;
        bool windowless;
    };
    const std::vector<DriverCase> cases = {
        {"offscreen", true}, {"dummy", true},    {"evdev", true},   {"", true},       {"OFFSCREEN", true},
        {"x11", false},      {"wayland", false}, {"KMSDRM", false}, {"cocoa", false}, {"offscreenx", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isWindowlessVideoDriver(c.name), c.windowless) << c.name;
}

TEST(BeepSamples, SquareWaveOfTheBellsPitchAndLength) {
    const int rate = 48000;
    const std::vector<std::int16_t> samples = makeBeepSamples(rate);
    ASSERT_EQ(samples.size(), 4800u);  // 0.1 s
    int signChanges = 0;
    // Starting at 1 gives each sample a predecessor to compare with. Ruling out 0 first makes the
    // sign test below a plain choice of two.
    for (std::size_t i = 1; i < samples.size(); ++i) {
        ASSERT_NE(samples[i], 0);
        // Each magnitude must equal the first sample itself, which also forces the wave to start
        // on its positive half.
        ASSERT_EQ(samples[i] < 0 ? -samples[i] : samples[i], samples[0]);
        signChanges += (samples[i] < 0) != (samples[i - 1] < 0);
    }
    // 2 kHz for 0.1 s: 200 periods, two sign changes each, less the one at the very end.
    EXPECT_EQ(signChanges, 399);
    // 12 samples per half period at this rate.
    for (int i = 0; i < 12; ++i) EXPECT_GT(samples[i], 0) << i;
    // At 48,000 samples a second a 2 kHz period is 24 samples, so index 12 opens the negative
    // half.
    EXPECT_LT(samples[12], 0);

    // A rate of 0 gives no samples at all.
    EXPECT_TRUE(makeBeepSamples(0).empty());
    // The length in milliseconds sets the count: 44100 * 50 / 1000 = 2205. Half a period is 11.025
    // samples here, not a whole number, and the count must not be rounded to fit it.
    EXPECT_EQ(makeBeepSamples(44100, 2000, 50).size(), 2205u);
}

}  // namespace
}  // namespace codon
