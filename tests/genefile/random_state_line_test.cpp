// The RND= line: found as the gene-file reader splits lines, passed over by the reader itself,
// and refused when it holds no state.
#include <gtest/gtest.h>

#include <stdexcept>

#include "genefile/dna_file.h"
#include "genefile/random_state_line.h"

namespace codon {
namespace {

TEST(RandomStateLine, IsFoundAsTheReaderSplitsLines) {
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::uint32_t> state;
    };
    const Case cases[] = {
        {"as Save as writes it", geneFileBytes(57, "ABC", "ATGCCA", 1234567u), 1234567u},
        {"none", geneFileBytes(57, "ABC", "ATGCCA"), std::nullopt},
        {"lower-case key, last line wins", "rnd= 5 \r\nRND=7\r\nDNA=ACG\r\n", 7u},
        {"a lone CR ends a line, no line end at the last", "DNA=ACG\rRND= 0 ", 0u},
        {"LF alone keeps the file one line", "DNA=ACG\nRND= 9 \n", std::nullopt},
        {"after 0x1A nothing is read", "DNA=ACG\r\n\x1ARND= 9 \r\n", std::nullopt},
        {"mixed case is another key", "Rnd= 9 \r\n", std::nullopt},
        {"leading zeros and tabs", "RND=\t00012\t\r\n", 12u},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(randomStateInGeneFile(row.bytes), row.state) << row.name;
    }
    // A value is the digits alone: one that only begins or ends with them is no state either.
    for (const char* bad :
         {"RND=\r\n", "RND=x\r\n", "RND=16777216\r\n", "RND=-1\r\n", "RND=abc12\r\n", "RND=12abc\r\n",
          "RND= 1 2 \r\n", "RND=1.5\r\n", "RND=99999999999999999999\r\n"}) {
        EXPECT_THROW((void)randomStateInGeneFile(bad), std::runtime_error) << bad;
    }
}

TEST(RandomStateLine, TheGeneReaderPassesOverIt) {
    GeneRecord plain;
    GeneRecord withState;
    (void)loadGeneFile(geneFileBytes(-3, "MOM", "ACGTACGT"), plain);
    (void)loadGeneFile(geneFileBytes(-3, "MOM", "ACGTACGT", 16777215u), withState);
    EXPECT_EQ(withState.dna, plain.dna);
    EXPECT_EQ(withState.parentName, plain.parentName);
    EXPECT_EQ(withState.birthGeneration, plain.birthGeneration);
    // The state adds exactly one line after the gene and changes no byte before it.
    EXPECT_EQ(geneFileBytes(-3, "MOM", "ACGTACGT", 16777215u),
              geneFileBytes(-3, "MOM", "ACGTACGT") + "RND= 16777215 \r\n");
}

}  // namespace
}  // namespace codon
