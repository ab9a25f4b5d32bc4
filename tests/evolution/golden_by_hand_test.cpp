// The golden files of the interactive program checked against what the screen's rules give by
// hand: the labels in their cells, the names and numbers of the two panels, the frame, the
// underline of the page on show, the title bar, the menu box and the reference creature's every
// pixel. The golden tests compare the program with these files; these tests make sure that a
// golden file written from a faulty screen cannot pass for right.
#include <png.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/hand_drawn_creature.h"

namespace codon {
namespace {

namespace fs = std::filesystem;
using testsupport::handDrawnCreature;
using testsupport::handLifeValue;
using testsupport::HandRgb;
using testsupport::paletteColour;

fs::path goldenFile(std::string_view name) {
    return fs::path(CODON_SOURCE_DIR) / "tests/evolution/golden" / name;
}

// The gene the golden runs start from, born in generation 100.
constexpr std::string_view seedDna = "ATGCCAGAGTACGGATCCATGAAGT";
constexpr int seedGeneration = 100;

// ---------------------------------------------------------------------------------------------
// The text dump: one UTF-8 line per screen row, trailing blanks removed.

std::vector<std::string> dumpRows(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    return rows;
}

// The text of a row from a screen column (1-based) for a number of columns, blanks beyond the
// line's end. Every character the screen shows outside ASCII is double-byte in Shift-JIS and
// takes two columns.
std::string cells(const std::string& row, int column, int width) {
    std::string taken;
    int at = 1;
    for (std::size_t i = 0; i < row.size();) {
        const auto lead = static_cast<unsigned char>(row[i]);
        const std::size_t bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const int columns = lead < 0x80 ? 1 : 2;
        if (at >= column && at + columns <= column + width) taken += row.substr(i, bytes);
        at += columns;
        i += bytes;
    }
    while (at < column + width) {
        if (at >= column) taken += ' ';
        ++at;
    }
    return taken;
}

// How many screen columns a text takes.
int columnsOf(const std::string& text) {
    int columns = 0;
    for (unsigned char c : text) {
        if (c < 0x80) {
            ++columns;
        } else if (c >= 0xC0) {
            columns += 2;
        }
    }
    return columns;
}

// A number as the screen prints it: sign character (a blank for 0 and above), digits, a blank.
std::string printed(long value) {
    return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value) + " ";
}

// The number printed at a cell: the digits after the sign blank, up to the next blank.
long numberAt(const std::string& row, int column) {
    const std::string text = cells(row, column + 1, 12);
    return std::stol(text.substr(0, text.find(' ')));
}

TEST(GoldenByHand, TextDumpAfterTwelveTrialsHoldsThePanelsByTheScreensRules) {
    const std::vector<std::string> rows = dumpRows(goldenFile("after_twelve_trials.txt"));
    ASSERT_EQ(rows.size(), 25u) << "one line per screen row";
    const auto row = [&rows](int number) { return rows[number - 1]; };

    // The labels where the frame puts them: the left panel from column 6, the right from 58.
    const struct {
        int row, column;
        std::string text;
    } labels[] = {
        {4, 6, "【基準遺伝子個体】"}, {7, 6, "［遺伝子名］ "},  {9, 6, "［親遺伝子］ "},
        {11, 6, "［誕生世代］"},      {13, 6, "［生 命 値］"},  {4, 58, "【変異遺伝子個体】"},
        {7, 58, "［突然変異］ "},     {9, 58, "［親遺伝子］ "}, {11, 58, "［誕生世代］"},
        {13, 58, "［生 命 値］"},
    };
    for (const auto& label : labels) {
        EXPECT_EQ(cells(row(label.row), label.column, columnsOf(label.text)), label.text);
    }
    // The loaded gene's name and its parent, GOD for a file that names none; the right panel
    // names the reference as the mutants' parent; the kind of the last mutation at column 71.
    EXPECT_EQ(cells(row(7), 19, 5), "SEED ");
    EXPECT_EQ(cells(row(9), 19, 4), "GOD ");
    EXPECT_EQ(cells(row(9), 71, 5), "SEED ");
    const std::string kind = cells(row(7), 71, 4);
    EXPECT_TRUE(kind == "挿入" || kind == "置換" || kind == "欠失" || kind == "重複" || kind == "欠落")
        << kind;

    // Twelve trials advance the generation counter twelve times from the gene's birth.
    const long mutantGeneration = seedGeneration + 12;
    EXPECT_EQ(cells(row(11), 70, static_cast<int>(printed(mutantGeneration).size())),
              printed(mutantGeneration));

    // The codons of the last drawing are echoed from row 16: those of the twelfth mutant. Its
    // life value, worked out from its drawing, stands in the mutant's panel.
    const std::string echoed = row(16);
    ASSERT_FALSE(echoed.empty());
    EXPECT_EQ(echoed.find_first_not_of("ACGT"), std::string::npos) << echoed;
    const int mutantLife = handLifeValue(handDrawnCreature(echoed));
    EXPECT_EQ(cells(row(13), 70, static_cast<int>(printed(mutantLife).size())), printed(mutantLife));

    // The reference is the twelfth mutant when that mutant was accepted (its value no lower), and
    // otherwise an older one scoring higher.
    const long referenceGeneration = numberAt(row(11), 18);
    const long referenceLife = numberAt(row(13), 18);
    EXPECT_GT(referenceGeneration, seedGeneration);
    if (referenceGeneration == mutantGeneration) {
        EXPECT_EQ(referenceLife, mutantLife);
    } else {
        EXPECT_LT(referenceGeneration, mutantGeneration);
        EXPECT_GT(referenceLife, mutantLife);
    }
    // The eleven blanks after the mutant's value wrap onto row 14, and nothing else is there.
    for (int blank : {2, 3, 5, 6, 8, 10, 12, 14, 15}) EXPECT_EQ(row(blank), "") << "row " << blank;
    EXPECT_NE(row(1).find("Codon Garden"), std::string::npos) << "the title banner";
}

// ---------------------------------------------------------------------------------------------
// The screenshots: 640 x 400 of the page on show with the text over it.

struct Shot {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    HandRgb at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

std::optional<Shot> readShot(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    Shot shot{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    shot.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, shot.rgb.data(), 0, nullptr)) return std::nullopt;
    return shot;
}

std::string describe(HandRgb c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// Every pixel of a rectangle (edges included) in one colour; the first that is not is named.
::testing::AssertionResult allOf(const Shot& shot, int left, int top, int right, int bottom, int code) {
    const HandRgb want = paletteColour(code);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            if (!(shot.at(x, y) == want)) {
                return ::testing::AssertionFailure()
                       << "(" << x << ", " << y << ") is " << describe(shot.at(x, y)) << ", not colour "
                       << code << " " << describe(want);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

constexpr int white = 7, red = 4, blue = 1, black = 0;

struct Screenshot {
    const char* golden;
    bool mutantPage;  // the page of the mutants on show, else the reference's
    bool menuShown;
};

void PrintTo(const Screenshot& shot, std::ostream* out) { *out << shot.golden; }

class GoldenScreenshotByHand : public ::testing::TestWithParam<Screenshot> {};

TEST_P(GoldenScreenshotByHand, FrameUnderlineTitleAndMenuStandWhereTheRulesPutThem) {
    const Screenshot& expected = GetParam();
    const std::optional<Shot> shot = readShot(goldenFile(expected.golden));
    ASSERT_TRUE(shot) << "cannot read " << expected.golden;
    ASSERT_EQ(shot->width, 640);
    ASSERT_EQ(shot->height, 400);

    // The viewport frame, one pixel outside the creature's square (columns 220 to 420, rows 30
    // to 230), in white on both pages.
    EXPECT_TRUE(allOf(*shot, 219, 29, 421, 29, white)) << "top of the frame";
    EXPECT_TRUE(allOf(*shot, 219, 231, 421, 231, white)) << "bottom of the frame";
    EXPECT_TRUE(allOf(*shot, 219, 29, 219, 231, white)) << "left of the frame";
    EXPECT_TRUE(allOf(*shot, 421, 29, 421, 231, white)) << "right of the frame";
    EXPECT_TRUE(allOf(*shot, 218, 30, 218, 230, black)) << "left of the frame";

    // The red underline, two pixels high in the top rows of text row 5, under the label of the
    // page on show (columns 6 to 23 or 58 to 75 of the text), and only there.
    const int shownLeft = expected.mutantPage ? 462 : 46;
    const int hiddenLeft = expected.mutantPage ? 46 : 462;
    EXPECT_TRUE(allOf(*shot, shownLeft, 64, shownLeft + 129, 65, red)) << "the underline on show";
    EXPECT_TRUE(allOf(*shot, hiddenLeft, 64, hiddenLeft + 129, 65, black)) << "the other page's underline";
    EXPECT_TRUE(allOf(*shot, shownLeft, 66, shownLeft + 129, 67, black)) << "below the underline";

    // The title banner in reverse white: its first two cells are blanks, white from edge to edge.
    EXPECT_TRUE(allOf(*shot, 0, 0, 15, 15, white)) << "the title banner's first cells";

    // The menu box behind text row 24: white outline from (220, 359) to (420, 391) round a blue
    // fill, showing through the blank text rows 23 and 25; without the menu, nothing there.
    if (expected.menuShown) {
        EXPECT_TRUE(allOf(*shot, 220, 359, 420, 359, white)) << "top of the menu box";
        EXPECT_TRUE(allOf(*shot, 220, 391, 420, 391, white)) << "bottom of the menu box";
        EXPECT_TRUE(allOf(*shot, 220, 359, 220, 367, white)) << "left of the menu box";
        EXPECT_TRUE(allOf(*shot, 420, 384, 420, 391, white)) << "right of the menu box";
        EXPECT_TRUE(allOf(*shot, 221, 360, 419, 367, blue)) << "the fill above the entries";
        EXPECT_TRUE(allOf(*shot, 221, 384, 419, 390, blue)) << "the fill below the entries";
        EXPECT_TRUE(allOf(*shot, 219, 359, 219, 391, black)) << "left of the menu box";
    } else {
        EXPECT_TRUE(allOf(*shot, 220, 352, 420, 399, black)) << "where the menu would be";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, GoldenScreenshotByHand,
                         ::testing::Values(Screenshot{"mutant_page.png", true, false},
                                           Screenshot{"reference_page.png", false, false},
                                           Screenshot{"menu_over_mutant.png", true, true},
                                           Screenshot{"menu_over_reference.png", false, true}),
                         [](const ::testing::TestParamInfo<Screenshot>& info) {
                             std::string name = info.param.golden;
                             name = name.substr(0, name.find('.'));
                             for (char& c : name) {
                                 if (c == '_') c = 'X';
                             }
                             return name;
                         });

// After two trials the seed gene is still the reference (its first acceptance comes at the
// third): its page shows the seed's creature, every pixel of the viewport as its codons draw it.
TEST(GoldenByHand, ReferencePageShowsTheSeedsCreaturePixelForPixel) {
    const std::optional<Shot> shot = readShot(goldenFile("reference_page.png"));
    ASSERT_TRUE(shot);
    const testsupport::HandViewport creature = handDrawnCreature(seedDna);
    int differing = 0, coloured = 0;
    std::string first;
    for (int row = 0; row < testsupport::viewportSide; ++row) {
        for (int column = 0; column < testsupport::viewportSide; ++column) {
            const int code = creature[row][column];
            coloured += code != 0;
            const HandRgb seen = shot->at(testsupport::viewportLeft + column,
                                          testsupport::viewportTop + row);
            if (seen == paletteColour(code)) continue;
            if (differing++ == 0) {
                first = "(" + std::to_string(testsupport::viewportLeft + column) + ", " +
                        std::to_string(testsupport::viewportTop + row) + ") is " + describe(seen) +
                        ", not colour " + std::to_string(code);
            }
        }
    }
    EXPECT_GT(coloured, 0) << "the seed draws nothing";
    EXPECT_EQ(differing, 0) << "the first: " << first;
}

// The hand drawing and score themselves, on the worked cases of their rules, so that the
// checks above rest on something checked.
TEST(GoldenByHand, HandDrawingAndScoreGiveTheWorkedCases) {
    // GAG: one rectangle in colour 3 over device columns 320 to 321 and rows 123 to 130.
    const testsupport::HandViewport gag = handDrawnCreature("GAG");
    int filled = 0;
    for (int row = 0; row < testsupport::viewportSide; ++row) {
        for (int column = 0; column < testsupport::viewportSide; ++column) {
            const int x = testsupport::viewportLeft + column, y = testsupport::viewportTop + row;
            const bool inside = x >= 320 && x <= 321 && y >= 123 && y <= 130;
            EXPECT_EQ(gag[row][column], inside ? 3 : 0) << x << ", " << y;
            filled += inside;
        }
    }
    EXPECT_EQ(filled, 16);
    // After a skip to TAC, CCC draws a one-pixel bar in colour 1 over columns 321 to 358 of row
    // 123; its length is the mean of 14 and 60.
    const testsupport::HandViewport skipped = handDrawnCreature("GAGATTGGGTACCCC");
    EXPECT_EQ(skipped[123 - 30][358 - 220], 1);
    EXPECT_EQ(skipped[123 - 30][359 - 220], 0);
    EXPECT_EQ(skipped[122 - 30][340 - 220], 0);
    // AGTGAGAGTAAACAC: the last rectangle, CAC from the origin, in colour 1 over columns 320 to
    // 328 and rows 130 to 156.
    const testsupport::HandViewport branched = handDrawnCreature("AGTGAGAGTAAACAC");
    EXPECT_EQ(branched[156 - 30][328 - 220], 1);
    EXPECT_EQ(branched[157 - 30][328 - 220], 0);
    EXPECT_EQ(testsupport::handCodonValue("ATG"), 9);
    EXPECT_EQ(testsupport::handCodonValue("ACC"), 12);
    EXPECT_EQ(testsupport::handCodonValue("GAA"), 13);
    EXPECT_EQ(testsupport::handCodonValue("CCC"), 60);
    EXPECT_EQ(testsupport::handCodonValue("ACT"), -1);
    EXPECT_EQ(testsupport::handCodonValue("AC "), -2);

    // Single coloured samples: grid (0, 0) gives 30 + 4, (3, 3) 120 + 4, (14, 14) 0 + 4; one on
    // the border ring gives 0; one colour on every sample gives 4096.
    const auto withSamples = [](std::initializer_list<std::pair<int, int>> grid) {
        testsupport::HandViewport pixels{};
        for (auto [i, j] : grid) pixels[100 - (12 * j - 90)][12 * i - 90 + 100] = 2;
        return pixels;
    };
    EXPECT_EQ(handLifeValue(withSamples({{0, 0}})), 34);
    EXPECT_EQ(handLifeValue(withSamples({{3, 3}})), 124);
    EXPECT_EQ(handLifeValue(withSamples({{14, 14}})), 4);
    EXPECT_EQ(handLifeValue(withSamples({{1, 5}, {14, 5}})), 46);
    testsupport::HandViewport everywhere{};
    for (int row = 1; row < 200; ++row)
        everywhere[row].fill(5), everywhere[row][0] = everywhere[row][200] = 0;
    EXPECT_EQ(handLifeValue(everywhere), 4096);
    testsupport::HandViewport corner = withSamples({{3, 3}});
    corner[200][200] = 1;
    EXPECT_EQ(handLifeValue(corner), 0);
}

}  // namespace
}  // namespace codon
