// The brood's words for a tile and the keyboard's cursor among the tiles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/sdl/brood_words.h"

namespace codon {
namespace {

TEST(BroodWords, LifeValueSaysHowItStandsAgainstTheReference) {
    struct WordsCase {
        float value, reference;
        bool reachesBorder;
        std::string expected;
    };
    const std::vector<WordsCase> cases = {
        {6226.0f, 6226.0f, false, "6226, the same as the reference"},
        {6300.0f, 6226.0f, false, "6300, 74 above the reference"},
        {6100.0f, 6226.0f, false, "6100, 126 below the reference"},
        {0.0f, 6226.0f, true, "0: the drawing touches the edge"},
        // A 0 that keeps off the edge is not blamed on it.
        {0.0f, 6226.0f, false, "0, 6226 below the reference"},
        {16777216.0f, 16777215.0f, false, "16777216, 1 above the reference"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lifeValueInWords(c.value, c.reference, c.reachesBorder), c.expected) << c.value;
    }
}

TEST(BroodWords, EveryKindHasItsEnglishName) {
    EXPECT_EQ(mutationInWords(MutationKind::Insertion, true), "an insertion");
    EXPECT_EQ(mutationInWords(MutationKind::Substitution, true), "a substitution");
    EXPECT_EQ(mutationInWords(MutationKind::Deletion, true), "a deletion");
    EXPECT_EQ(mutationInWords(MutationKind::Duplication, true), "a duplication");
    EXPECT_EQ(mutationInWords(MutationKind::Loss, true), "a loss");
    EXPECT_EQ(mutationInWords(MutationKind::Deletion, false), "a mutation that left the DNA as it was");
}

TEST(TileCursor, MovesWithinTheGridAndStopsAtItsSides) {
    struct MoveCase {
        std::size_t at, count, columns;
        TileMove move;
        std::size_t expected;
    };
    const std::vector<MoveCase> cases = {
        {0, 9, 3, TileMove::right, 1},
        {2, 9, 3, TileMove::right, 2},  // the right side
        {3, 9, 3, TileMove::left, 3},  // the left side: no wrap onto the row above
        {4, 9, 3, TileMove::left, 3},
        {1, 9, 3, TileMove::up, 1},
        {4, 9, 3, TileMove::up, 1},
        {4, 9, 3, TileMove::down, 7},
        {7, 9, 3, TileMove::down, 7},
        {11, 16, 4, TileMove::down, 15},  // tiles 10 to 16 are reached by keyboard
        {15, 16, 4, TileMove::right, 15},
        // A brood cut short by the trial limit: the last row is not full.
        {1, 5, 3, TileMove::down, 4},
        {2, 5, 3, TileMove::down, 2},
        {4, 5, 3, TileMove::right, 4},
        {8, 5, 3, TileMove::left, 3},  // a cursor past the end is brought back first
        {0, 0, 3, TileMove::right, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(movedTileCursor(c.at, c.count, c.columns, c.move), c.expected)
            << "from " << c.at << " of " << c.count << " in " << c.columns << " columns, move "
            << static_cast<int>(c.move);
    }
}

}  // namespace
}  // namespace codon
