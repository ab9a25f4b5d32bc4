// Tests of the random start genes of a search: the published SplitMix64 outputs, and genes that
// depend only on their seed, number and length.
#include "batch/random_genes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace codon {
namespace {

TEST(RandomGenes, SplitMix64GivesItsPublishedOutputs) {
    const struct {
        std::uint64_t seed;
        std::vector<std::uint64_t> outputs;
    } cases[] = {
        {0, {0xE220A8397B1DCDAFu}},
        {1234567,
         {6457827717110365317u, 3203168211198807973u, 9817491932198370423u, 4593380528125082431u,
          16408922859458223821u}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        std::uint64_t state = c.seed;
        for (const std::uint64_t expected : c.outputs) EXPECT_EQ(splitMix64(state), expected);
    }
}

TEST(RandomGenes, EachGeneDependsOnlyOnItsSeedNumberAndLength) {
    const std::string gene = randomGene(42, 3, 1000);
    EXPECT_EQ(gene.size(), 1000u);
    EXPECT_EQ(gene.find_first_not_of("ACGT"), std::string::npos);
    EXPECT_EQ(randomGene(42, 3, 1000), gene);
    // A shorter gene is the start of a longer one, word boundaries included.
    for (const std::size_t length : {0u, 1u, 31u, 32u, 33u, 64u, 999u}) {
        EXPECT_EQ(randomGene(42, 3, length), gene.substr(0, length)) << length;
    }
    std::set<std::string> distinct;
    for (std::uint64_t seed : {0u, 1u, 42u}) {
        for (std::uint64_t number = 1; number <= 20; ++number) {
            distinct.insert(randomGene(seed, number, 64));
        }
    }
    EXPECT_EQ(distinct.size(), 60u);
    // Every letter comes up about equally often.
    std::string many;
    for (std::uint64_t number = 1; number <= 50; ++number) many += randomGene(9, number, 2000);
    for (const char letter : std::string("ACGT")) {
        const auto count = std::count(many.begin(), many.end(), letter);
        EXPECT_NEAR(static_cast<double>(count) / many.size(), 0.25, 0.01) << letter;
    }
}

TEST(RandomGenes, GiveTheLettersOfTheDocumentedStream) {
    // Worked out apart from this code (from the documented SplitMix64 and letter rule): 40
    // letters cross from a gene's first output's 32 letters into the next, and genes 2 and 3
    // start from the second and third outputs.
    const struct {
        std::uint64_t seed;
        std::uint64_t number;
        std::string letters;
    } cases[] = {
        {2024, 1, "GCAACTATAACAAGTGACTGTTGGATCCGGAACATGGCAC"},
        {2024, 2, "CTTCGAAAAGGCACATACGGGCTATTCCCCGGCCGCGGTA"},
        {2024, 3, "TGCATTTCACCGTATGAAGCCTATCCCGTAACTTCCCGGA"},
        {0, 1, "GGCTAACGTCTCAGTTCATCACGCCTTGCGTTGTATGAAG"},
        {0, 1, "GGCTAACG"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(randomGene(c.seed, c.number, c.letters.size()), c.letters)
            << "seed " << c.seed << ", gene " << c.number;
    }
}

}  // namespace
}  // namespace codon
