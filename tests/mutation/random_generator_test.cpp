// Tests of the 24-bit generator: its steps, its quotient and its reseeding.
#include "mutation/random_generator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace codon {
namespace {

// Checks that a RandomGenerator steps through a fixed sequence of 24-bit states, that each draw
// returns the new state divided by 2^24, and that reseeding replaces only part of the state. The
// state carries over from draw to draw and through a reseed, so the expected values hold only for
// the exact order of calls shown. Floats are compared with EXPECT_EQ because a binary32
// significand has 24 bits and holds every such quotient exactly.
TEST(RandomGenerator, StartsFromTheFixedStateAndStepsThroughTheCheckStates) {
    RandomGenerator random;
    EXPECT_EQ(random.state(), 0x050000u);
    const std::vector<std::uint32_t> expected = {0xB49EC3, 0x888E7A, 0x945B55};
    for (std::uint32_t state : expected) {
        const float value = random.nextRandom();
        EXPECT_EQ(random.state(), state);
        EXPECT_EQ(value, static_cast<float>(state) / 16777216.0f);
    }
}

TEST(RandomGenerator, FirstDrawAfterStartIsTheExactQuotient) {
    RandomGenerator random;
    EXPECT_EQ(random.nextRandom(), 11837123.0f / 16777216.0f);
}

TEST(RandomGenerator, EveryStateGivesItsExactQuotientBelowOne) {
    // Walking the whole 2^24 cycle visits every state once, including the largest, whose
    // quotient must stay below 1, and returns to the start only at the end.
    RandomGenerator random;
    std::uint32_t steps = 0;
    std::uint32_t firstBadState = 0;
    bool allExact = true;
    bool sawLargest = false;
    // The test sits at the end because the generator begins in startState. The step limit ends the
    // walk if the cycle never returns there; steps is then 2^24 + 1 and the count check fails.
    do {
        const float value = random.nextRandom();
        ++steps;
        const std::uint32_t state = random.state();
        const bool exact = state < (1u << 24) && value < 1.0f &&
                           static_cast<double>(value) == static_cast<double>(state) / 16777216.0;
        // Must run before allExact is updated, so that only the first failure is recorded.
        if (!exact && allExact) firstBadState = state;
        allExact = allExact && exact;
        sawLargest = sawLargest || state == 0xFFFFFF;
    } while (random.state() != RandomGenerator::startState && steps <= (1u << 24));
    EXPECT_TRUE(allExact) << "first bad state " << std::hex << firstBadState;
    EXPECT_EQ(steps, 1u << 24);
    EXPECT_TRUE(sawLargest);
}

TEST(RandomGenerator, SetStateKeepsOnlyTwentyFourBits) {
    RandomGenerator random;
    random.setState(0xFF123456);
    EXPECT_EQ(random.state(), 0x123456u);
}

struct ReseedCase {
    int n;
    // For 12345 the double is 0x40C81C8000000000, and 0x40C8 XOR 0x1C80 is 0x5C48. A negative n
    // flips only the top bit of the result.
    std::uint32_t highXorMiddle;  // bits 48-63 XOR bits 32-47 of n as a double
};

class Reseed : public testing::TestWithParam<ReseedCase> {};

TEST_P(Reseed, ReplacesBitsEightToTwentyThreeAndKeepsTheLowByte) {
    const ReseedCase c = GetParam();
    // The low bytes 00, FF and AB show that the old one survives: 0x1234AB reseeded with 16
    // becomes 0x4030AB.
    for (std::uint32_t before : {0x000000u, 0x050000u, 0xFFFFFFu, 0x1234ABu}) {
        RandomGenerator random;
        random.setState(before);
        random.reseedRandom(c.n);
        EXPECT_EQ(random.state(), (before & 0xFF) | (c.highXorMiddle << 8))
            << "n " << c.n << ", state before " << std::hex << before;
    }
}

INSTANTIATE_TEST_SUITE_P(RandomGenerator, Reseed,
                         testing::Values(ReseedCase{0, 0x0000}, ReseedCase{16, 0x4030},
                                         ReseedCase{20, 0x4034}, ReseedCase{-20, 0xC034},
                                         ReseedCase{12345, 0x5C48}, ReseedCase{1, 0x3FF0},
                                         ReseedCase{-1, 0xBFF0}, ReseedCase{32766, 0xBF5F},
                                         ReseedCase{-32766, 0x3F5F}));

// 16 is the seed mutationSeed gives for the worked text at counter 4. The first draw, 0xC30EC3 /
// 2^24, is about 0.762; times 20 letters that is 15.2, hence position 16.
TEST(RandomGenerator, ReseedWithSixteenFromStartGivesTheDrawsOfTheWorkedMutation) {
    RandomGenerator random;
    random.reseedRandom(16);
    EXPECT_EQ(random.state(), 0x403000u);
    for (std::uint32_t state : {0xC30EC3u, 0x1D3E7Au, 0x964B55u}) {
        random.nextRandom();
        EXPECT_EQ(random.state(), state);
    }
}

}  // namespace
}  // namespace codon
