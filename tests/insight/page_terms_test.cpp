// The overlay's terms read from a shown page agree with the breakdown from the DNA and with the
// scoring itself.
#include <gtest/gtest.h>

#include <string>

#include "evolution/screen_frame.h"
#include "expression/expression.h"
#include "insight/page_terms.h"
#include "lifevalue/life_value.h"
#include "mutation/random_generator.h"
#include "machine/text_screen.h"

namespace codon {
namespace {

TEST(PageTerms, AgreeWithTheDnaBreakdownAndTheScoreOnManyCreatures) {
    // Random texts of many lengths, some reaching the border and some not.
    RandomGenerator random;
    int reached = 0, inside = 0;
    for (int n = 0; n < 300; ++n) {
        const int length = 3 + static_cast<int>(random.nextRandom() * 600.0f);
        std::string dna;
        for (int k = 0; k < length; ++k) dna += "ACGT"[static_cast<int>(random.nextRandom() * 4.0f) & 3];
        SCOPED_TRACE(dna);

        GraphicsPlane plane;
        TextScreen screen(&plane);
        drawScreenFrame(screen, plane, "GOD", "TEST");
        expressGene(1, 1, dna, screen, plane);
        const LifeValueTerms fromPage = lifeValueTermsOfPage(plane, 1);
        const LifeValueTerms fromDna = lifeValueTerms(dna);

        EXPECT_EQ(fromPage.samples, fromDna.samples);
        EXPECT_EQ(fromPage.blockShares, fromDna.blockShares);
        EXPECT_EQ(fromPage.groupShares, fromDna.groupShares);
        EXPECT_EQ(fromPage.reachesBorder, fromDna.reachesBorder);
        EXPECT_EQ(fromPage.lifeValue(), evaluateLifeValue(1, 1, plane));
        if (fromPage.reachesBorder) {
            ++reached;
            ASSERT_TRUE(fromPage.firstBorderRect.has_value());
            const DeviceRect at = *fromPage.firstBorderRect;
            // One pixel of the ring, painted, lying inside the first rectangle that reaches it
            // or under a later one.
            EXPECT_TRUE(at.left == 220 || at.left == 420 || at.top == 30 || at.top == 230);
            EXPECT_NE(plane.pixel(1, at.left, at.top), 0);
            EXPECT_EQ(fromPage.firstBorderColour, plane.pixel(1, at.left, at.top));
        } else {
            ++inside;
        }
    }
    // Both outcomes of the border test were seen.
    EXPECT_GT(reached, 10);
    EXPECT_GT(inside, 10);
}

}  // namespace
}  // namespace codon
