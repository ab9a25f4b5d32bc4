// Tests of drawing a creature on a page: the pixels filled, the codons echoed in the text
// window with their colours, and the settings the drawing leaves behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "expression/creature_page.h"
#include "expression/expression.h"

namespace codon {
namespace {

using testing::CreatureScreen;
using testing::viewportPixels;

struct Layer {
    DeviceRect rect;
    int colour;
};

// The viewport as it must look: background, then each layer painted over the last.
std::vector<std::uint8_t> paintedViewport(const std::vector<Layer>& layers) {
    std::vector<std::uint8_t> pixels(201 * 201, 0);
    for (const Layer& layer : layers) {
        for (int y = layer.rect.top; y <= layer.rect.bottom; ++y) {
            for (int x = layer.rect.left; x <= layer.rect.right; ++x) {
                pixels[(y - creatureViewport.top) * 201 + (x - creatureViewport.left)] =
                    static_cast<std::uint8_t>(layer.colour);
            }
        }
    }
    return pixels;
}

// The first differing pixel, for a readable failure.
std::string firstDifference(const std::vector<std::uint8_t>& actual,
                            const std::vector<std::uint8_t>& expected) {
    for (std::size_t k = 0; k < actual.size(); ++k) {
        if (actual[k] != expected[k]) {
            return "column " + std::to_string(creatureViewport.left + k % 201) + ", row " +
                   std::to_string(creatureViewport.top + k / 201) + ": " + std::to_string(actual[k]) +
                   " instead of " + std::to_string(expected[k]);
        }
    }
    return "none";
}

class ExpressGeneTest : public ::testing::Test {
protected:
    void expectViewport(int page, const std::vector<Layer>& layers) {
        const auto actual = viewportPixels(s.plane, page);
        const auto expected = paintedViewport(layers);
        EXPECT_TRUE(actual == expected) << "first difference at " << firstDifference(actual, expected);
    }
    std::string row(int r) const { return s.screen.rowBytes(r); }
    int attributeAt(int r, int column) const { return s.screen.cell(r, column).attribute; }
    void prefillRows(int first, int last, const std::string& text) {
        s.screen.setTextWindow(1, 25);
        for (int r = first; r <= last; ++r) {
            s.screen.locateText(r, 1);
            s.screen.printText(text, false);
        }
    }

    CreatureScreen s;
};

TEST_F(ExpressGeneTest, GagFillsOneCyanRectangleAndNothingElse) {
    expressGene(0, 0, "GAG", s.screen, s.plane);
    expectViewport(0, {{{320, 123, 321, 130}, 3}});
    expectViewport(1, {});
}

TEST_F(ExpressGeneTest, EachCodonOfTheBranchExampleAddsItsRectangle) {
    const std::string dna = "AGTGAGAGTAAACAC";
    const std::vector<Layer> layers = {
        {{320, 128, 322, 130}, 1},  // AGT from the origin, the first branch point
        {{322, 118, 323, 128}, 3},  // GAG
        {{322, 122, 331, 128}, 1},  // AGT again from the branch point
        {{320, 130, 328, 156}, 1},  // CAC from the origin, after AAA
    };
    // The prefix of k codons must show exactly the first rectangles; AAA (the fourth) adds none.
    const int layersAfterCodons[] = {0, 1, 2, 3, 3, 4};
    for (int codons = 0; codons <= 5; ++codons) {
        SCOPED_TRACE(std::to_string(codons) + " codons");
        expressGene(1, 1, dna.substr(0, 3 * codons), s.screen, s.plane);
        expectViewport(1, std::vector<Layer>(layers.begin(), layers.begin() + layersAfterCodons[codons]));
    }
}

TEST_F(ExpressGeneTest, SkippedStretchIsEchoedInRedAndTheBarFollows) {
    s.screen.setTextColour(5);
    expressGene(0, 1, "GAGATTGGGTACCCC", s.screen, s.plane);
    expectViewport(0, {{{320, 123, 321, 130}, 3}, {{321, 123, 358, 123}, 1}});
    EXPECT_EQ(row(16), "GAGATTGGGTACCCC" + std::string(65, ' '));
    for (int column = 1; column <= 18; ++column) {
        const int expected = column <= 6 ? 5 : column <= 12 ? 4 : 7;
        EXPECT_EQ(attributeAt(16, column), expected) << "column " << column;
    }
    EXPECT_EQ(s.screen.textColour(), 7);
}

struct EchoCase {
    const char* dna;
    std::string rowText;  // row 16 as echoed
    std::vector<int> attributes;  // of its first columns; 5 is the colour before the call
    int colourAfter;
    std::vector<Layer> layers;
};

TEST_F(ExpressGeneTest, EchoColoursAndDrawingOfSkipCases) {
    const Layer gag{{320, 123, 321, 130}, 3};
    const EchoCase cases[] = {
        {"ATTAC", "ATTAC", {5, 5, 5, 4, 4}, 7, {}},
        {"ATTTACGAG", "ATTTACGAG   ", {5, 5, 5, 4, 4, 4, 7, 7, 7, 7, 7, 7}, 7, {gag}},
        {"GAG", "GAG   ", {5, 5, 5, 5, 5, 5}, 5, {gag}},  // no skip: the colour stays
    };
    for (const EchoCase& c : cases) {
        SCOPED_TRACE(c.dna);
        s.screen.setTextColour(5);
        expressGene(0, 1, c.dna, s.screen, s.plane);
        EXPECT_EQ(row(16), c.rowText + std::string(80 - c.rowText.size(), ' '));
        for (std::size_t k = 0; k < c.attributes.size(); ++k) {
            EXPECT_EQ(attributeAt(16, static_cast<int>(k) + 1), c.attributes[k]) << "column " << k + 1;
        }
        EXPECT_EQ(s.screen.textColour(), c.colourAfter);
        expectViewport(0, c.layers);
    }
}

TEST_F(ExpressGeneTest, ShortAndEmptyTextsEchoTheirPaddingSpaces) {
    // With the reference shown the window keeps its text, so the padding overwrites the X's.
    const struct {
        const char* dna;
        const char* rowStart;
    } cases[] = {
        {"", "   XXXXXXX"},     {"GA", "GA XXXXXXX"},    {"GAG", "GAG   XXXX"},
        {"GAGA", "GAGA  XXXX"}, {"GAGAC", "GAGAC XXXX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dna);
        prefillRows(16, 16, "XXXXXXXXXX");
        expressGene(0, 0, c.dna, s.screen, s.plane);
        EXPECT_EQ(row(16).substr(0, 10), c.rowStart);
    }
}

TEST_F(ExpressGeneTest, CodonsRunOnAcrossRowsWithoutSeparators) {
    std::string dna;
    for (int k = 0; k < 30; ++k) dna += k % 2 == 0 ? "GAG" : "AAA";
    expressGene(0, 1, dna, s.screen, s.plane);
    EXPECT_EQ(row(16), dna.substr(0, 80));
    EXPECT_EQ(row(17), dna.substr(80) + std::string(70, ' '));
}

struct PageCase {
    int activePage;
    int visiblePage;
    bool echoes;
    bool clearsWindow;
};

TEST_F(ExpressGeneTest, PagesDecideWhatIsEchoedAndCleared) {
    const PageCase cases[] = {
        {0, 0, true, false},  // the reference at start
        {1, 1, true, true},  // a mutant on show
        {1, 0, false, false},  // a mutant drawn unseen behind the reference
        {0, 1, true, true},  // the accepted mutant redrawn as reference
    };
    const std::string dna = "GAGCCC";
    CreatureScreen reference;
    expressGene(0, 1, dna, reference.screen, reference.plane);
    const auto referencePixels = viewportPixels(reference.plane, 0);

    for (const PageCase& c : cases) {
        SCOPED_TRACE("active " + std::to_string(c.activePage) + ", visible " +
                     std::to_string(c.visiblePage));
        const int otherPage = 1 - c.activePage;
        s.plane.selectPages(otherPage, 0);
        s.plane.resetView();
        s.plane.fillDeviceRect({0, 0, 639, 399}, 2);
        s.plane.selectPages(c.activePage, 0);
        s.plane.fillDeviceRect({0, 0, 639, 399}, 5);
        prefillRows(15, 25, "ZZZZZZZZZZZZ");

        expressGene(c.activePage, c.visiblePage, dna, s.screen, s.plane);

        EXPECT_EQ(row(15).substr(0, 12), "ZZZZZZZZZZZZ");  // above the window
        // The echo is the codons and the three padding spaces, over a blank or a kept row.
        const std::string echoed = c.clearsWindow ? "GAGCCC      " : "GAGCCC   ZZZ";
        EXPECT_EQ(row(16).substr(0, 12), c.echoes ? echoed : "ZZZZZZZZZZZZ");
        EXPECT_EQ(row(25).substr(0, 12), c.clearsWindow ? std::string(12, ' ') : "ZZZZZZZZZZZZ");
        EXPECT_TRUE(viewportPixels(s.plane, c.activePage) == referencePixels);
        EXPECT_EQ(viewportPixels(s.plane, otherPage), std::vector<std::uint8_t>(201 * 201, 2));
        // Only the view is cleared: the pixels just outside it keep their colour.
        EXPECT_EQ(s.plane.pixel(c.activePage, 219, 130), 5);
        EXPECT_EQ(s.plane.pixel(c.activePage, 421, 130), 5);
        EXPECT_EQ(s.plane.pixel(c.activePage, 320, 29), 5);
        EXPECT_EQ(s.plane.pixel(c.activePage, 320, 231), 5);

        EXPECT_EQ(s.plane.activePage(), c.activePage);
        EXPECT_EQ(s.plane.visiblePage(), c.visiblePage);
        const DeviceRect view = s.plane.view();
        EXPECT_EQ(view.left, 220);
        EXPECT_EQ(view.top, 30);
        EXPECT_EQ(view.right, 420);
        EXPECT_EQ(view.bottom, 230);
        EXPECT_EQ(s.screen.windowTop(), 1);
        EXPECT_EQ(s.screen.windowBottom(), 25);
        EXPECT_EQ(s.screen.cursorRow(), 1);
        EXPECT_EQ(s.screen.cursorColumn(), 1);
    }
}

TEST_F(ExpressGeneTest, AScreenWithoutAPlaneStillLeavesACleanView) {
    TextScreen detached;
    s.plane.selectPages(1, 1);
    s.plane.fillDeviceRect({0, 0, 639, 399}, 6);
    expressGene(1, 1, "", detached, s.plane);
    expectViewport(1, {});
}

}  // namespace
}  // namespace codon
