// Tests of the whole mutation: reseed, draws, edit, label and counter, from chosen generator
// states.
#include "mutation/mutation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "genefile/gene_record.h"
#include "machine/charset.h"
#include "machine/text_screen.h"

namespace codon {
namespace {

std::string labelOnScreen(const TextScreen& screen) { return screen.rowBytes(7).substr(70, 4); }

// The generator as a mutation of dna at counter should leave it: reseeded, then two draws, or
// three when a letter is drawn.
std::uint32_t stateAfterDraws(std::uint32_t before, const std::string& dna, std::int32_t counter,
                              MutationKind kind) {
    RandomGenerator random;
    random.setState(before);
    random.reseedRandom(mutationSeed(dna, counter));
    const bool drawsLetter = kind == MutationKind::Insertion || kind == MutationKind::Substitution;
    for (int i = 0; i < (drawsLetter ? 3 : 2); ++i) random.nextRandom();
    return random.state();
}

TEST(MutateDna, WorkedExampleInsertsTInFrontOfPositionSixteen) {
    TextScreen screen;
    RandomGenerator random;
    std::string dna = "ATGGCATTACGGATCCATGA";
    std::int32_t counter = 4;

    const MutationKind kind = mutateDna(dna, counter, random, screen);

    EXPECT_EQ(kind, MutationKind::Insertion);
    EXPECT_EQ(dna, "ATGGCATTACGGATCTCATGA");
    EXPECT_EQ(counter, 5);
    EXPECT_EQ(random.state(), 0x964B55u);
    EXPECT_EQ(labelOnScreen(screen), sjis("挿入"));
    // The label ends its line.
    EXPECT_EQ(screen.cursorRow(), 8);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(MutateDna, LabelsAreTheKindsShiftJisNames) {
    const std::vector<std::pair<MutationKind, const char*>> labels = {
        {MutationKind::Insertion, "挿入"}, {MutationKind::Substitution, "置換"},
        {MutationKind::Deletion, "欠失"},  {MutationKind::Duplication, "重複"},
        {MutationKind::Loss, "欠落"},
    };
    for (const auto& [kind, utf8] : labels) {
        EXPECT_EQ(mutationLabel(kind), sjis(utf8)) << utf8;
        EXPECT_EQ(mutationLabel(kind).size(), 4u) << utf8;
    }
}

struct DrawnCase {
    const char* what;
    std::string before;
    std::int32_t counter;
    std::uint32_t lowByte;  // what the previous mutation left in bits 0-7
    MutationKind kind;
    std::string after;
};

// Counters and low bytes chosen so that the wanted position and kind come out of the draws.
TEST(MutateDna, DrawnPositionKindAndLetterDriveTheEdit) {
    const std::vector<DrawnCase> cases = {
        {"duplication at 2", "CATGGATGC", 0, 0x25, MutationKind::Duplication, "CATGGATGGATGC"},
        {"loss at 2", "CATGGATGC", 0, 0x1F, MutationKind::Loss, "CATGC"},
        {"duplication at 1 skips overlaps", "AAAAAA", 0, 0x1A, MutationKind::Duplication, "AAAAAAAAA"},
        {"loss at 1 skips overlaps", "AAAAAA", 0, 0x1C, MutationKind::Loss, "AAA"},
        {"insertion of C at 1", "GATTACA", 0, 0x4C, MutationKind::Insertion, "CGATTACA"},
        {"substitution of G at L", "GATTACA", 1, 0x5A, MutationKind::Substitution, "GATTACG"},
        {"deletion at L", "GATTACA", 0, 0x00, MutationKind::Deletion, "GATTAC"},
        {"duplication at 9 > L-5", "TTTTTTTTTTTT", 0, 0x2A, MutationKind::Duplication, "TTTTTTTTTTTT"},
        {"loss at L", "TTTTTTTTTTTT", 0, 0x14, MutationKind::Loss, "TTTTTTTTTTTT"},
        {"two letters, deletion at 2", "CG", 0, 0x07, MutationKind::Deletion, "C"},
        {"one letter, deletion", "G", 0, 0x07, MutationKind::Deletion, ""},
        {"empty text, insertion of T", "", 0, 0x1E, MutationKind::Insertion, "T"},
    };
    for (const DrawnCase& c : cases) {
        TextScreen screen;
        RandomGenerator random;
        random.setState(0xABCD00 | c.lowByte);  // bits 8-23 are replaced by the reseed
        std::string dna = c.before;
        std::int32_t counter = c.counter;

        const MutationKind kind = mutateDna(dna, counter, random, screen);

        EXPECT_EQ(kind, c.kind) << c.what;
        EXPECT_EQ(dna, c.after) << c.what;
        EXPECT_EQ(counter, c.counter + 1) << c.what;
        EXPECT_EQ(labelOnScreen(screen), mutationLabel(c.kind)) << c.what;
        EXPECT_EQ(random.state(), stateAfterDraws(c.lowByte, c.before, c.counter, c.kind)) << c.what;
    }
}

TEST(MutateDna, PositionFollowsTheSinglePrecisionProduct) {
    // Seed 6629 with low byte 0x30 gives r1 = 0x733333 / 2^24: r1 * 20 is 8.99999976 exactly
    // but rounds to 9.0 in binary32, so the position is 10, not 9. The kind drawn is Deletion.
    const std::string before = "ACGTACGTAGCTAGCTAGCT";  // G at 10, and A at 9 differs from it
    const std::int32_t counter = 6629 + 20;
    ASSERT_EQ(mutationSeed(before, counter), 6629);

    RandomGenerator probe;
    probe.setState(0x30);
    probe.reseedRandom(6629);
    const float r1 = probe.nextRandom();
    ASSERT_EQ(std::floor(static_cast<double>(r1) * 20.0), 8.0) << "exact product";
    ASSERT_EQ(std::floor(r1 * 20.0f), 9.0f) << "binary32 product";

    RandomGenerator random;
    random.setState(0x30);
    std::string dna = before;
    std::int32_t mutationCounter = counter;
    EXPECT_EQ(applyMutation(dna, mutationCounter, random), MutationKind::Deletion);
    EXPECT_EQ(dna, "ACGTACGTACTAGCTAGCT");  // position 10 removed; 9 would give ...GTGCT...
}

TEST(MutateDna, InsertionIntoAFullTextLeavesItButShowsTheLabelAndCounts) {
    // All T: the middle letter gives +1, and counter 32768 gives seed 1; from the start state
    // that draws an insertion.
    const std::string full(maxTextLength, 'T');
    TextScreen screen;
    RandomGenerator random;
    std::string dna = full;
    std::int32_t counter = 32768;

    EXPECT_EQ(mutateDna(dna, counter, random, screen), MutationKind::Insertion);
    EXPECT_EQ(dna, full);
    EXPECT_EQ(counter, 32769);
    EXPECT_EQ(labelOnScreen(screen), sjis("挿入"));
}

TEST(MutateDna, CounterWrapsAtTheTopOfTheThirtyTwoBitRange) {
    RandomGenerator random;
    std::string dna = "ATGGCATTACGGATCCATGA";
    std::int32_t counter = std::numeric_limits<std::int32_t>::max();
    applyMutation(dna, counter, random);
    EXPECT_EQ(counter, std::numeric_limits<std::int32_t>::min());
    applyMutation(dna, counter, random);
    EXPECT_EQ(counter, std::numeric_limits<std::int32_t>::min() + 1);
}

TEST(MutateDna, EachLabelOverwritesTheOneBefore) {
    // Consecutive mutations of one text draw different kinds; only the last label stays, and
    // nothing spills past column 74.
    TextScreen screen;
    RandomGenerator random;
    std::int32_t counter = 0;
    std::vector<MutationKind> kinds;
    for (int trial = 0; trial < 40; ++trial) {
        std::string dna = "ATGGCATTACGGATCCATGA";
        kinds.push_back(mutateDna(dna, counter, random, screen));
        ASSERT_EQ(labelOnScreen(screen), mutationLabel(kinds.back())) << "trial " << trial;
        ASSERT_EQ(screen.rowBytes(7).substr(74), std::string(6, ' ')) << "trial " << trial;
    }
    // Every kind came up, so every label has overwritten another one at least once.
    for (int k = 1; k <= 5; ++k) {
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), static_cast<MutationKind>(k)), kinds.end())
            << "kind " << k;
    }
}

}  // namespace
}  // namespace codon
