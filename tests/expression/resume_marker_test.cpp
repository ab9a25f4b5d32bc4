// Tests of the search for a skip's resume marker against the plain rule: the first "CAC" or
// "TAC" starting at or after a place, at any position.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "expression/gene_reader.h"

namespace codon {
namespace {

std::size_t firstMarkerByTheRule(const std::string& dna, std::size_t from) {
    const std::size_t c = dna.find("CAC", from);
    const std::size_t t = dna.find("TAC", from);
    return std::min(c, t);
}

TEST(ResumeMarker, IsFoundWhereThePlainRuleFindsIt) {
    const struct {
        std::string dna;
        std::size_t from;
    } cases[] = {
        {"", 0},
        {"CA", 0},
        {"CAC", 0},
        {"CAC", 1},
        {"TACAC", 1},
        {"GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGTAC", 3},  // at the very end, past a block of 16
        {std::string(15, 'G') + "CAC" + std::string(20, 'G'), 0},  // across a block edge
        {std::string(16, 'G') + "TAC", 16},
        {std::string(40, 'A') + "CAC", 0},
        {"TAGCAGTATACC", 2},
        {"cacTACtac", 0},  // exact bytes: lower case is no marker
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dna + " from " + std::to_string(c.from));
        EXPECT_EQ(detail::findResumeMarker(c.dna, c.from), firstMarkerByTheRule(c.dna, c.from));
    }
    std::mt19937 random(3);
    for (int k = 0; k < 20000; ++k) {
        std::string dna(random() % 120, 'A');
        for (char& letter : dna) letter = "ACGTC"[random() % 5];
        const std::size_t from = dna.empty() ? 0 : random() % (dna.size() + 1);
        ASSERT_EQ(detail::findResumeMarker(dna, from), firstMarkerByTheRule(dna, from))
            << dna << " from " << from;
    }
}

}  // namespace
}  // namespace codon
