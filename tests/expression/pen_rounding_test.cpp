// Tests that rounding a pen corner in single precision gives the pixel that rounding its exact
// device coordinate in double precision gives, for every float the pen can reach.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "expression/expression.h"
#include "machine/graphics_plane.h"
#include "sweep_sample.h"

namespace codon {
namespace {

// A reading has at most 32,767 / 3 = 10,922 steps, each moving the pen by at most
// (60 + 60) / 2 = 60 units on each axis.
constexpr float penReach = 10922.0f * 60.0f;

TEST(PenRounding, EveryFloatOfThePensRangeGivesTheExactPixel) {
    static_assert(penReach <= 655360.0f);
    const std::uint32_t last = std::bit_cast<std::uint32_t>(655360.0f);
    std::uint64_t mismatches = 0;
    std::uint32_t firstMismatch = 0;
    // A prime stride, in the sanitizer build, still meets every exponent and mantissa ending.
    for (std::uint32_t bits = 0; bits <= last; bits += testing_sweep::sweepStride) {
        for (const float x : {std::bit_cast<float>(bits), -std::bit_cast<float>(bits)}) {
            const DevicePoint single = penCornerPixel(x, x);
            const bool same = single.x == roundToDevicePixel(static_cast<double>(x) + 320.0) &&
                              single.y == roundToDevicePixel(130.0 - static_cast<double>(x));
            if (!same && mismatches++ == 0) firstMismatch = std::bit_cast<std::uint32_t>(x);
        }
    }
    EXPECT_EQ(mismatches, 0u) << "first at " << std::bit_cast<float>(firstMismatch);
}

TEST(PenRounding, TiesGoToTheEvenPixel) {
    const struct {
        float world;
        int column;
        int row;
    } cases[] = {
        {0.5f, 320, 130},        {1.5f, 322, 128},
        {-0.5f, 320, 130},       {-1.5f, 318, 132},
        {2.5f, 322, 128},        {100.5f, 420, 30},
        {-100.5f, 220, 230},     {0.49999997f, 320, 130},
        {0.50000006f, 321, 129}, {655359.5f, 655680, -655230},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.world);
        const DevicePoint pixel = penCornerPixel(c.world, c.world);
        EXPECT_EQ(pixel.x, c.column);
        EXPECT_EQ(pixel.y, c.row);
    }
}

TEST(PenRounding, FarCornersClipToTheSameEdgeAsThePlanesMapping) {
    for (const float far : {1.0e9f, -1.0e9f, 3.0e9f, -3.0e9f, 1.0e30f, -1.0e30f}) {
        SCOPED_TRACE(far);
        const PenBox box{far, far, 0.0f, 0.0f, 1};
        DeviceRect clipped;
        const bool inside = clipToCreatureViewport(box, clipped);
        // What the plane's own mapping gives, clipped the same way.
        const DevicePoint a = creatureWorldToDevice(far, far);
        const DevicePoint b = creatureWorldToDevice(0.0f, 0.0f);
        const DeviceRect expected{std::max(std::min(a.x, b.x), creatureViewport.left),
                                  std::max(std::min(a.y, b.y), creatureViewport.top),
                                  std::min(std::max(a.x, b.x), creatureViewport.right),
                                  std::min(std::max(a.y, b.y), creatureViewport.bottom)};
        ASSERT_TRUE(inside);
        EXPECT_EQ(clipped.left, expected.left);
        EXPECT_EQ(clipped.top, expected.top);
        EXPECT_EQ(clipped.right, expected.right);
        EXPECT_EQ(clipped.bottom, expected.bottom);
    }
}

}  // namespace
}  // namespace codon
