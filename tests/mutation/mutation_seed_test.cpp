// Tests of the reseeding number: the counter-minus-length remainder and the middle letter's sign.
#include "mutation/mutation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace codon {
namespace {

// 20 letters; the letter at position 10 is C in the first, G in the second.
const std::string middleC = "ATGGCATTACGGATCCATGA";
const std::string middleG = "ATGGCATTAGGGATCCATGA";

struct SeedCase {
    const char* what;
    std::string dna;
    std::int32_t counter;
    int seed;
};

TEST(MutationSeed, FollowsCounterLengthAndMiddleLetter) {
    constexpr std::int32_t minCounter = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t maxCounter = std::numeric_limits<std::int32_t>::max();
    const std::vector<SeedCase> cases = {
        {"worked example", middleC, 4, 16},
        {"counter below length, A or C in the middle", middleC, 0, 20},
        {"counter below length, G in the middle", middleG, 0, -20},
        {"large counter, C in the middle", middleC, 100000, -1679},
        {"large counter, G in the middle", middleG, 100000, 1679},
        {"negative counter", middleG, -100000, -1719},
        {"difference a multiple of 32767", middleG, 32767 + 20, 0},
        {"difference just short of 32767", middleG, 32766 + 20, 32766},
        // The difference wraps like the 32-bit counter: INT32_MIN - 20 is 2147483628.
        {"difference wraps below the 32-bit range", middleG, minCounter, 32749},
        {"difference wraps, C in the middle", middleC, minCounter, -32749},
        {"largest counter", middleG, maxCounter, 32748},
        // Five letters: the middle is position 2, not the centre letter at 3.
        {"T in the middle counts as +1", "CTACC", 0, -5},
        {"A in the middle", "GAGGG", 0, 5},
        {"other bytes in the middle count as +1", "CXAAA", 0, -5},
        {"lower-case a is not A", "CaCCC", 0, -5},
        {"two letters: the first is the middle, A", "AG", 0, 2},
        {"two letters: the first is the middle, G", "GA", 0, -2},
        {"three letters: the first is the middle, C", "CTT", 0, 3},
        {"three letters: the first is the middle, T", "TCC", 0, -3},
        {"one letter has no middle, sign stays", "A", 0, -1},
        {"one letter, large counter", "C", 100000, 1698},
        {"empty text", "", 5, 5},
        {"empty text, smallest counter", "", minCounter, -2},
    };
    for (const SeedCase& c : cases) {
        EXPECT_EQ(mutationSeed(c.dna, c.counter), c.seed) << c.what;
    }
}

}  // namespace
}  // namespace codon
