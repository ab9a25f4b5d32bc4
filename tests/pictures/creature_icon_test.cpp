// Tests of the creature's icon: transparent around the creature, the creature centred and
// filling the square, its colours kept, and its edges blended by the area they cover.
#include "pictures/creature_icon.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace codon {
namespace {

struct Pixel {
    int r, g, b, a;
};

Pixel pixelAt(const RgbaImage& icon, int x, int y) {
    const std::uint8_t* p = &icon.rgba[(static_cast<std::size_t>(y) * icon.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// The smallest box holding every pixel that is not wholly transparent, inclusive.
struct Extent {
    int left, top, right, bottom;
};
Extent visibleExtent(const RgbaImage& icon) {
    Extent e{icon.width, icon.height, -1, -1};
    for (int y = 0; y < icon.height; ++y) {
        for (int x = 0; x < icon.width; ++x) {
            if (pixelAt(icon, x, y).a == 0) continue;
            e.left = std::min(e.left, x);
            e.right = std::max(e.right, x);
            e.top = std::min(e.top, y);
            e.bottom = std::max(e.bottom, y);
        }
    }
    return e;
}

std::string sampleDna(const char* name) {
    std::ifstream file(std::string(CODON_SOURCE_DIR) + "/samples/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    const std::string text = bytes.str();
    const auto start = text.find("DNA=");
    if (start == std::string::npos) throw std::runtime_error(std::string("no DNA= in ") + name);
    const auto end = text.find_first_of("\r\n", start);
    return text.substr(start + 4, end - start - 4);
}

TEST(CreatureIcon, GagsBarIsCentredOpaqueCyanWithBlendedEdges) {
    // GAG is a 2 x 8 cyan bar: the square shown is 10 pixels (8 and a margin of 1 on each side),
    // so at 16 pixels the bar spans icon columns 6.4 to 9.6 and rows 1.6 to 14.4.
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(side);
        const RgbaImage icon = creatureIcon("GAG", side);
        ASSERT_EQ(icon.width, side);
        ASSERT_EQ(icon.height, side);
        long alphaSum = 0;
        bool someOpaque = false, somePartial = false;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const Pixel p = pixelAt(icon, x, y);
                alphaSum += p.a;
                if (p.a == 255) someOpaque = true;
                if (p.a > 0 && p.a < 255) somePartial = true;
                // Mirror-symmetric, as the bar is: the creature is centred both ways.
                ASSERT_EQ(p.a, pixelAt(icon, side - 1 - x, y).a) << x << "," << y;
                ASSERT_EQ(p.a, pixelAt(icon, x, side - 1 - y).a) << x << "," << y;
                if (p.a == 0) continue;
                // A covered pixel has the creature's colour, however little of it is covered.
                ASSERT_EQ(p.r, 0) << x << "," << y;
                ASSERT_EQ(p.g, 255) << x << "," << y;
                ASSERT_EQ(p.b, 255) << x << "," << y;
            }
        }
        EXPECT_TRUE(someOpaque);
        // The bar's edges fall inside icon pixels at every one of these sizes.
        EXPECT_TRUE(somePartial);
        // The covered area, (2 / 10) * (8 / 10) of the square, within the rounding of each pixel.
        const double covered = alphaSum / 255.0;
        const double expected = 0.16 * side * side;
        EXPECT_NEAR(covered, expected, side * side * 0.5 / 255 + 1e-9);
        // The long side fills the square less the margins: a tenth at each end.
        const Extent e = visibleExtent(icon);
        EXPECT_EQ(e.top, side / 10);
        EXPECT_EQ(e.bottom, side - 1 - side / 10);
    }
}

TEST(CreatureIcon, AnOffCentreCreatureIsCentredAndFillsTheSquare) {
    for (const char* sample : {"NUKL.DNA", "ROBOT.DNA", "TOTEM.DNA"}) {
        SCOPED_TRACE(sample);
        const RgbaImage icon = creatureIcon(sampleDna(sample), 128);
        const Extent e = visibleExtent(icon);
        ASSERT_GE(e.right, e.left);
        // Equal margins on each side, to the pixel; the longer side reaches 1/16 of the box
        // from the edges, so its margins are at most 128 / 18 pixels.
        EXPECT_LE(std::abs(e.left - (127 - e.right)), 1);
        EXPECT_LE(std::abs(e.top - (127 - e.bottom)), 1);
        EXPECT_LE(std::min(e.left, e.top), 128 / 18 + 1);
        EXPECT_GE(std::min(e.left, e.top), 1);
        // The corners show the background: nothing.
        for (auto [x, y] : {std::pair{0, 0}, {127, 0}, {0, 127}, {127, 127}}) {
            EXPECT_EQ(pixelAt(icon, x, y).a, 0);
        }
    }
}

TEST(CreatureIcon, RefusesSidesOutsideItsRange) {
    EXPECT_THROW(creatureIcon("GAG", smallestIconSide - 1), std::invalid_argument);
    EXPECT_THROW(creatureIcon("GAG", largestIconSide + 1), std::invalid_argument);
    EXPECT_NO_THROW(creatureIcon("GAG", largestIconSide));
}

}  // namespace
}  // namespace codon
