// Tests of the picture that explains a life value: a golden picture of a bundled gene, the
// overlay drawn anywhere on a larger picture as a window would draw it, and the border mark.
#include "pictures/explain_overlay.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>

#include "genefile/dna_file.h"
#include "genefile/gene_record.h"
#include "pictures/creature_picture.h"
#include "pictures/image_drawing.h"

namespace codon {
namespace {

namespace fs = std::filesystem;

std::optional<RgbImage> decodePng(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    RgbImage decoded(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr)) return std::nullopt;
    return decoded;
}

bool same(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

std::string bundledDna(const char* name) {
    GeneRecord record;
    readGeneFile(fs::path(CODON_SOURCE_DIR) / "samples" / name, record);
    return record.dna;
}

// CODON_UPDATE_GOLDENS=1 writes the golden picture from the current drawing instead.
TEST(ExplainOverlay, GoldenPictureOfTheBundledNukl) {
    const fs::path golden = fs::path(CODON_SOURCE_DIR) / "tests/pictures/golden/explain_nukl.png";
    const RgbImage picture = explainPicture(bundledDna("NUKL.DNA"), defaultExplainScale);
    const char* update = std::getenv("CODON_UPDATE_GOLDENS");
    if (update != nullptr && std::string_view(update) == "1") {
        writePng(golden, picture);
        GTEST_SKIP() << "wrote " << golden;
    }
    const std::optional<RgbImage> expected = decodePng(golden);
    ASSERT_TRUE(expected) << "no golden picture " << golden;
    ASSERT_EQ(picture.width, expected->width);
    ASSERT_EQ(picture.height, expected->height);
    int differing = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) differing += !same(picture.at(x, y), expected->at(x, y));
    }
    EXPECT_EQ(differing, 0) << "pixels differ from " << golden.filename();
}

TEST(ExplainOverlay, DrawnAtAnyPlaceAndScaleItIsThePictureShifted) {
    const std::string dna = bundledDna("QUILT.DNA");
    const LifeValueTerms terms = lifeValueTerms(dna);
    for (int scale : {1, 2, 4}) {
        SCOPED_TRACE(scale);
        const RgbImage creature = creaturePicture(dna, scale);
        // The picture's creature stands 16 pixels in from its corner.
        const RgbImage whole = explainPicture(dna, scale);
        RgbImage screen(creature.width + 300, creature.height + 100, Rgb{9, 9, 9});
        const int x = 220, y = 30;
        copyImage(screen, creature, x, y);
        drawExplainOverlay(screen, x, y, scale, terms);
        int differing = 0;
        for (int row = -7; row < creature.height + 7; ++row) {
            for (int column = -7; column < creature.width + 7; ++column) {
                const bool inside = row >= 0 && column >= 0 && row < creature.height &&
                                    column < creature.width;
                const Rgb onScreen = screen.at(x + column, y + row);
                const Rgb inPicture = whole.at(16 + column, 16 + row);
                // Outside the viewport the two backgrounds differ; what is drawn there agrees.
                if (!inside && same(onScreen, Rgb{9, 9, 9}) && same(inPicture, Rgb{32, 32, 32})) continue;
                differing += !same(onScreen, inPicture);
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

// The red of the border mark, outside the viewport.
int borderMarkPixelsOutside(const RgbImage& picture, int scale) {
    const int side = creatureSide * scale;
    int found = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < 16 + side + 8; ++x) {
            const bool inside = x >= 16 && y >= 16 && x < 16 + side && y < 16 + side;
            if (!inside && same(picture.at(x, y), Rgb{255, 64, 64})) ++found;
        }
    }
    return found;
}

TEST(ExplainOverlay, MarksWhereACreatureFirstReachesTheBorderAndNothingElse) {
    // The third CCC bar runs from x = 92 through the right edge; the drawing without it does not
    // reach the border.
    const struct {
        const char* dna;
        bool reaches;
    } cases[] = {{"TGGAAAAGAAAACCCCCCCCC", true}, {"TGGAAAAGAAAACCCCCC", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dna);
        const RgbImage picture = explainPicture(c.dna, 2);
        const int outside = borderMarkPixelsOutside(picture, 2);
        if (!c.reaches) {
            EXPECT_EQ(outside, 0);
            continue;
        }
        // A bar beside the right edge, over the rows of the bar that reached it (y = 0).
        const int right = 16 + creatureSide * 2;
        EXPECT_GT(outside, 0);
        EXPECT_TRUE(same(picture.at(right + 4, 16 + 100 * 2), Rgb{255, 64, 64}));
        EXPECT_FALSE(same(picture.at(right + 4, 16 + 60 * 2), Rgb{255, 64, 64}));
    }
}

}  // namespace
}  // namespace codon
