// Tests of the genes bundled in samples/: each file reads, is in the writer's own format, and
// draws a creature inside the viewport that both scorers value alike and above 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "expression/creature_page.h"
#include "expression/expression.h"
#include "genefile/dna_file.h"
#include "genefile/gene_record.h"
#include "lifevalue/life_value.h"

namespace codon {
namespace {

const std::filesystem::path samplesFolder = CODON_SOURCE_DIR "/samples";

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(BundledGenes, TheDefaultGeneIsAmongThem) {
    EXPECT_TRUE(std::filesystem::is_regular_file(samplesFolder / "NUKL.DNA"));
}

TEST(BundledGenes, EachDrawsInsideTheViewportAndBothScorersAgree) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(samplesFolder)) {
        SCOPED_TRACE(entry.path().filename().string());
        ++files;
        EXPECT_EQ(entry.path().extension(), ".DNA");
        GeneRecord record;
        ASSERT_NO_THROW(readGeneFile(entry.path(), record));
        // Written as Save writes: three CR LF lines, and nothing but the four letters.
        EXPECT_EQ(fileBytes(entry.path()),
                  geneFileBytes(record.birthGeneration, record.parentName, record.dna));
        EXPECT_EQ(record.dna.find_first_not_of("ACGT"), std::string::npos);
        EXPECT_LE(record.dna.size(), 400u);

        testing::CreatureScreen page;
        expressGene(0, 0, record.dna, page.screen, page.plane);
        const float painted = evaluateLifeValue(0, 0, page.plane);
        EXPECT_GT(painted, 0);
        EXPECT_EQ(lifeValueOfRects(clippedCreatureRects(record.dna)), painted);
        EXPECT_EQ(lifeValueWithoutPainting(record.dna), painted);
    }
    EXPECT_GE(files, 4);
}

}  // namespace
}  // namespace codon
