// Tests of the reading of a DNA text: what is echoed, what is skipped and which boxes the pen
// fills, in order, before anything is painted.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "expression/expression.h"

namespace codon {
namespace {

// What the interpreter reported, as a trace: "GAG" for an echoed codon, "[GGGTAC]" for a
// skipped stretch, and the boxes apart.
class RecordingSink : public ExpressionSink {
public:
    void echoCodon(std::string_view threeCharacters) override { trace.emplace_back(threeCharacters); }
    void echoSkipped(std::string_view stretch) override {
        trace.push_back("[" + std::string(stretch) + "]");
    }
    void fill(const PenBox& box) override { boxes.push_back(box); }

    std::vector<std::string> trace;
    std::vector<PenBox> boxes;
};

struct ExpectedBox {
    float x1, y1, x2, y2;
    int colour;
};

struct ReadingCase {
    const char* name;
    std::string dna;
    std::vector<std::string> trace;
    std::vector<ExpectedBox> boxes;  // corners to three decimals
};

void expectBoxes(const std::vector<PenBox>& actual, const std::vector<ExpectedBox>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE("box " + std::to_string(k));
        EXPECT_NEAR(actual[k].x1, expected[k].x1, 0.0005);
        EXPECT_NEAR(actual[k].y1, expected[k].y1, 0.0005);
        EXPECT_NEAR(actual[k].x2, expected[k].x2, 0.0005);
        EXPECT_NEAR(actual[k].y2, expected[k].y2, 0.0005);
        EXPECT_EQ(actual[k].colour, expected[k].colour);
    }
}

TEST(InterpretGene, ReadsCodonsSkipsAndDrawsAsTheRulesSay) {
    const ExpectedBox gag{0, 0, 0.732f, 6.962f, 3};
    const ReadingCase cases[] = {
        {"empty text reads three spaces", "", {"   "}, {}},
        {"one drawing codon", "GAG", {"GAG", "   "}, {gag}},
        {"branch point and pen home",
         "AGTGAGAGTAAACAC",
         {"AGT", "GAG", "AGT", "AAA", "CAC", "   "},
         {{0, 0, 2.427f, 1.763f, 1},
          {2.427f, 1.763f, 3.473f, 11.708f, 3},
          {2.427f, 1.763f, 10.517f, 7.641f, 1},
          {0, 0, 8.340f, -25.680f, 1}}},
        {"skip to the nearer marker, then a bar",
         "GAGATTGGGTACCCC",
         {"GAG", "ATT", "[GGGTAC]", "CCC", "   "},
         {gag, {0.732f, 6.962f, 37.732f, 6.955f, 1}}},
        {"a marker overlapping the skip codon is not found", "ATTAC", {"ATT", "[AC]"}, {}},
        {"a marker right after the skip codon; the step length keeps previousValue 0",
         "ATTTACGAG",
         {"ATT", "[TAC]", "GAG", "   "},
         {gag}},
        {"a skip codon at the very end skips an empty rest", "GAGATT", {"GAG", "ATT", "[]"}, {gag}},
        {"no marker: the whole rest is skipped and the drawing ends",
         "ATTGGGCAGAG",
         {"ATT", "[GGGCAGAG]"},
         {}},
        {"a marker ending the text leaves three spaces to read", "ATTCAC", {"ATT", "[CAC]", "   "}, {}},
        {"a marker off the codon grid shifts the reading frame",
         "ATTGTACGAG",
         {"ATT", "[GTAC]", "GAG", "   "},
         {gag}},
        // CAC at position 5 is nearer than TAC at 8; TAC is then read as a drawing codon (32).
        {"CAC nearer than TAC",
         "ATTGCACTACGA",
         {"ATT", "[GCAC]", "TAC", "GA "},
         {{0, 0, -15.651f, -3.325f, 3}}},
        {"TAC nearer than CAC",
         "ATTGTACCACGA",
         {"ATT", "[GTAC]", "CAC", "GA "},
         {{0, 0, 7.413f, -22.8265f, 1}}},
        {"a short tail is padded with spaces", "GAGAC", {"GAG", "AC "}, {gag}},
        {"lower case is no codon", "gag", {"gag"}, {}},
        {"any other byte ends the drawing", "GAG\nGAG", {"GAG", "\nGA"}, {gag}},
        // The second GAG starts at the origin and has length (14 + 14) / 2.
        {"value 0 sends the pen home and keeps previousValue",
         "GAGAAAGAG",
         {"GAG", "AAA", "GAG", "   "},
         {gag, {0, 0, 1.464f, 13.923f, 3}}},
    };
    for (const ReadingCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSink sink;
        interpretGene(c.dna, sink);
        EXPECT_EQ(sink.trace, c.trace);
        expectBoxes(sink.boxes, c.boxes);
    }
}

TEST(InterpretGene, ColourIsValueModSixPlusOne) {
    // One codon per value 1..60, each drawn from the origin as the first step after AAA.
    const char letters[] = "AGTC";
    for (int index = 0; index < 64; ++index) {
        const std::string codon{letters[index / 16], letters[index / 4 % 4], letters[index % 4]};
        RecordingSink sink;
        interpretGene(codon, sink);
        if (sink.boxes.empty()) continue;  // value 0 and the skip codons draw nothing
        ASSERT_EQ(sink.boxes.size(), 1u) << codon;
        // The first step has length n / 2, so the box's far corner tells n.
        const PenBox& box = sink.boxes.front();
        const double n = 2.0 * std::hypot(box.x2, box.y2);
        EXPECT_EQ(box.colour, static_cast<int>(std::lround(n)) % 6 + 1) << codon;
    }
}

TEST(InterpretGene, ReadsPastTheSixteenBitRangeOfPositions) {
    // 11,000 codons of value 0 then one drawing codon: its first letter lies at position 33,001.
    std::string dna;
    for (int k = 0; k < 11000; ++k) dna += "AAA";
    dna += "GAG";
    RecordingSink sink;
    interpretGene(dna, sink);
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_NEAR(sink.boxes[0].y2, 6.962f, 0.0005);
    EXPECT_EQ(sink.trace.size(), 11002u);
    EXPECT_EQ(sink.trace.back(), "   ");
}

TEST(InterpretGene, ASkipStretchMayReachBeyondThirtyTwoThousandLetters) {
    std::string dna = "ATT" + std::string(33000, 'G') + "TACGAG";
    RecordingSink sink;
    interpretGene(dna, sink);
    ASSERT_EQ(sink.trace.size(), 4u);
    EXPECT_EQ(sink.trace[1].size(), 33000u + 3 + 2);  // the letters, the marker, the brackets
    EXPECT_EQ(sink.trace[2], "GAG");
    EXPECT_EQ(sink.boxes.size(), 1u);
}

}  // namespace
}  // namespace codon
