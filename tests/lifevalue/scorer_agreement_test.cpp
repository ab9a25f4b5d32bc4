// Tests that scoring a painted page and scoring the rectangles alone give the same life value,
// on thousands of genes of every kind and on the bundled genes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "expression/creature_page.h"
#include "expression/expression.h"
#include "expression/gene_texts.h"
#include "genefile/dna_file.h"
#include "genefile/gene_record.h"
#include "lifevalue/life_value.h"

namespace codon {
namespace {

std::vector<std::string> bundledGenes() {
    std::vector<std::string> genes;
    for (const auto& entry : std::filesystem::directory_iterator(CODON_SOURCE_DIR "/samples")) {
        GeneRecord record;
        readGeneFile(entry.path(), record);
        genes.push_back(record.dna);
    }
    return genes;
}

TEST(ScorerAgreement, PaintedAndPaintingFreeLifeValuesAreEqual) {
    std::vector<std::string> genes = testing::variedGeneTexts(2024, 3000, 3000);
    for (const std::string& dna : bundledGenes()) genes.push_back(dna);

    testing::CreatureScreen page;
    int touchedTheBorder = 0;
    int scoredAboveZero = 0;
    for (std::size_t k = 0; k < genes.size(); ++k) {
        const std::string& dna = genes[k];
        // Both pages and both echo modes, as the program uses them.
        const int activePage = static_cast<int>(k % 2);
        const int visiblePage = static_cast<int>(k / 2 % 2);
        expressGene(activePage, visiblePage, dna, page.screen, page.plane);
        const float painted = evaluateLifeValue(activePage, visiblePage, page.plane);
        const auto rects = clippedCreatureRects(dna);
        const float fromRects = lifeValueOfRects(rects);
        ASSERT_EQ(painted, fromRects) << "gene " << k << ": " << dna;
        ASSERT_EQ(painted, lifeValueWithoutPainting(dna)) << "gene " << k << ": " << dna;

        for (const auto& [rect, colour] : rects) {
            if (rect.left == 220 || rect.right == 420 || rect.top == 30 || rect.bottom == 230) {
                ++touchedTheBorder;
                break;
            }
        }
        if (painted > 0) ++scoredAboveZero;
    }
    // The comparison means little unless both outcomes of the border test are common.
    EXPECT_GT(touchedTheBorder, 600);
    EXPECT_GT(scoredAboveZero, 600);
}

}  // namespace
}  // namespace codon
