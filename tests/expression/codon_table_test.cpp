// Tests of the codon table: the 64 values, the skip codons and every text that is no codon.
#include "expression/codon_table.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace codon {
namespace {

// Checks codonValue against a written-out table, then against named texts, then against foreign
// bytes, and finally as a whole set of 64 codons. The tests share no state, so they can run in any
// order. The letter order A, G, T, C matters wherever codons are built from indices, because it
// ties an index to its value.
TEST(CodonTable, MatchesThePrintedTableRowByRow) {
    // Rows are the first two letters, columns the third, letters in the order A, G, T, C.
    const char letters[] = "AGTC";
    const int table[16][4] = {
        {0, 1, 2, 3},     {4, 5, 6, 7},     {8, 9, -1, -1},   {10, 11, -1, 12},
        {13, 14, 15, 16}, {17, 18, 19, 20}, {21, 22, 23, 24}, {25, 26, 27, 28},
        {29, 30, 31, 32}, {33, 34, 35, 36}, {37, 38, 39, 40}, {41, 42, 43, 44},
        {45, 46, 47, 48}, {49, 50, 51, 52}, {53, 54, 55, 56}, {57, 58, 59, 60},
    };
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Row 7, column 2 gives G, C and T, so GCT must have the value 27.
            const std::string codon{letters[row / 4], letters[row % 4], letters[column]};
            EXPECT_EQ(codonValue(codon), table[row][column]) << codon;
        }
    }
}

struct CodonCase {
    std::string_view text;
    int value;
};

TEST(CodonTable, NamedCodonsAndNonCodons) {
    using namespace std::string_view_literals;
    // The sv suffix on the text with a null byte keeps its length of three; as a plain literal it
    // would end after the A.
    const CodonCase cases[] = {
        {"AAA", 0},
        {"CCC", 60},
        {"ATT", skipCodon},
        {"ATC", skipCodon},
        {"ACT", skipCodon},
        {"ATA", 8},
        {"ATG", 9},
        {"ACA", 10},
        {"ACG", 11},
        {"ACC", 12},
        {"GAA", 13},
        {"CAC", 48},
        {"TAC", 32},
        // Nothing is trimmed, converted or matched by prefix.
        {"aaa", noCodon},
        {"AA ", noCodon},
        {"   ", noCodon},
        {"", noCodon},
        {"AAAA", noCodon},
        {"AC", noCodon},
        {"ACU", noCodon},
        {" AA", noCodon},
        {"AC\r", noCodon},
        {"A\0G"sv, noCodon},
        {"Gag", noCodon},
    };
    for (const CodonCase& c : cases) {
        EXPECT_EQ(codonValue(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(CodonTable, AnyByteOutsideTheFourLettersInAnyPlaceGivesNoCodon) {
    for (int place = 0; place < 3; ++place) {
        for (int byte = 0; byte < 256; ++byte) {
            // These four could form a real codon, such as GAA, so they are left out.
            if (byte == 'A' || byte == 'G' || byte == 'T' || byte == 'C') continue;
            std::string codon = "GAG";
            codon[place] = static_cast<char>(byte);
            EXPECT_EQ(codonValue(codon), noCodon) << "byte " << byte << " at " << place;
        }
    }
}

TEST(CodonTable, DrawingValuesAreDistinctAndCoverZeroToSixty) {
    const char letters[] = "AGTC";
    int seen[61] = {};
    int skips = 0;
    for (int index = 0; index < 64; ++index) {
        const std::string codon{letters[index / 16], letters[index / 4 % 4], letters[index % 4]};
        const int value = codonValue(codon);
        if (value == skipCodon) {
            ++skips;
            continue;
        }
        // These must stop the test on failure, since the value indexes seen, which has room for 0
        // to 60 only.
        ASSERT_GE(value, 0) << codon;
        ASSERT_LE(value, 60) << codon;
        ++seen[value];
    }
    // Three skips and 61 distinct values account for all 64 codons.
    EXPECT_EQ(skips, 3);
    for (int value = 0; value <= 60; ++value) EXPECT_EQ(seen[value], 1) << value;
}

}  // namespace
}  // namespace codon
