// Tests of the fixed pen directions against the rule that defines them, bit for bit.
#include "expression/direction_table.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace codon {
namespace {

// Recomputes the entries 1 to 60 from the angle rule and compares bit patterns, so that even a
// last-bit difference fails, then pins one sine to a literal that needs no maths library.
TEST(DirectionTable, EachEntryIsTheNearestBinary32OfTheExactCosineAndSine) {
    for (int n = 1; n <= 60; ++n) {
        // The angle is rounded to float after each operation, while cosine and sine are taken in
        // double and rounded once; changing either precision can alter the last bit.
        const float product = static_cast<float>(n) * 3.1415f;
        const float angle = product / 30.0f;
        const float cosine = static_cast<float>(std::cos(static_cast<double>(angle)));
        const float sine = static_cast<float>(std::sin(static_cast<double>(angle)));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(directionTable[n].cosine),
                  std::bit_cast<std::uint32_t>(cosine))
            << "cosine of " << n;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(directionTable[n].sine), std::bit_cast<std::uint32_t>(sine))
            << "sine of " << n;
    }
}

TEST(DirectionTable, FiftyEightIsWhereSinglePrecisionLibrariesSlip) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(directionTable[58].sine),
              std::bit_cast<std::uint32_t>(-0x1.aa2956p-3f));
}

}  // namespace
}  // namespace codon
