// The golden picture of render --explain for NUKL checked against what the rules give by hand:
// its size from the creature at scale 3 with its margin, gap and legend, the grey round it, and
// the creature under the overlay, dimmed to half brightness, as NUKL's codons draw it. The golden
// test compares the program with the file; this one makes sure that a golden written from a
// faulty drawing cannot pass for right.
#include <png.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/hand_drawn_creature.h"

namespace codon {
namespace {

namespace fs = std::filesystem;
using testsupport::HandRgb;

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    HandRgb at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

std::optional<Picture> readPicture(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    Picture picture{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) return std::nullopt;
    return picture;
}

// The DNA line of a gene file, read by hand: the text after "DNA=" up to the line end.
std::string dnaLineOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("DNA=", 0) != 0) continue;
        line.erase(0, 4);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        return line;
    }
    return "";
}

HandRgb dimmed(int code) {
    const HandRgb full = testsupport::paletteColour(code);
    return {std::uint8_t(full.r / 2), std::uint8_t(full.g / 2), std::uint8_t(full.b / 2)};
}

TEST(ExplainGoldenByHand, NuklsPictureHoldsItsCreatureDimmedUnderTheOverlay) {
    const std::optional<Picture> picture = readPicture(fs::path(CODON_SOURCE_DIR) /
                                                       "tests/pictures/golden/explain_nukl.png");
    ASSERT_TRUE(picture);
    // The creature at scale 3 is 603 pixels square; a 16-pixel margin round the whole, a gap of
    // 20 and the legend's 312 beside it. The legend is shorter than the creature.
    constexpr int scale = 3, margin = 16, side = testsupport::viewportSide * scale;
    EXPECT_EQ(picture->width, margin + side + 20 + 312);
    EXPECT_EQ(picture->height, margin + side + margin);
    ASSERT_GE(picture->width, margin + side);
    ASSERT_GE(picture->height, margin + side);
    const HandRgb grey{32, 32, 32};
    for (auto [x, y] : {std::pair{0, 0},
                        {margin - 1, margin - 1},
                        {picture->width - 1, picture->height - 1},
                        {margin + side + 10, margin + side - 1}}) {
        EXPECT_TRUE(picture->at(x, y) == grey) << x << ", " << y;
    }

    // Every pixel the overlay leaves alone shows the creature at half brightness; the overlay's
    // marks are in full colour, its plates and the background in black. A pixel in a dimmed
    // colour must be the hand-drawn creature's there, and most of the creature must show.
    const std::string dna = dnaLineOf(fs::path(CODON_SOURCE_DIR) / "samples/NUKL.DNA");
    ASSERT_FALSE(dna.empty());
    const testsupport::HandViewport creature = testsupport::handDrawnCreature(dna);
    int coloured = 0, shown = 0, wrong = 0;
    std::string first;
    for (int row = 0; row < testsupport::viewportSide; ++row) {
        for (int column = 0; column < testsupport::viewportSide; ++column) {
            const int code = creature[row][column];
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale; ++dx) {
                    const HandRgb seen = picture->at(margin + column * scale + dx,
                                                     margin + row * scale + dy);
                    const bool dimmedColour = (seen.r == 0 || seen.r == 127) &&
                                              (seen.g == 0 || seen.g == 127) &&
                                              (seen.b == 0 || seen.b == 127) && !(seen == HandRgb{});
                    coloured += code != 0;
                    if (!dimmedColour) continue;
                    if (seen == dimmed(code)) {
                        ++shown;
                    } else if (wrong++ == 0) {
                        first = "world (" + std::to_string(column - 100) + ", " +
                                std::to_string(100 - row) + ") shows (" + std::to_string(seen.r) + ", " +
                                std::to_string(seen.g) + ", " + std::to_string(seen.b) +
                                "), the hand drawing colour " + std::to_string(code);
                    }
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "the first: " << first;
    EXPECT_GT(shown, coloured / 2) << "the overlay hides most of the creature";
}

}  // namespace
}  // namespace codon
