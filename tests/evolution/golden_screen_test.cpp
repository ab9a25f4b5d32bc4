// Pictures of the screen compared pixel by pixel with golden PNG files: the frame with the
// underline of the page on show, the creature, and the menu box over either page.
#include <png.h>

#include <gtest/gtest.h>

#include "evolution_test_support.h"

namespace codon::testing {
namespace {

struct DecodedPng {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

std::optional<DecodedPng> decodePng(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    DecodedPng decoded;
    decoded.width = static_cast<int>(image.width);
    decoded.height = static_cast<int>(image.height);
    decoded.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr)) return std::nullopt;
    return decoded;
}

::testing::AssertionResult samePixels(const fs::path& actualPath, const fs::path& goldenPath) {
    const auto actual = decodePng(actualPath);
    const auto golden = decodePng(goldenPath);
    if (!actual) return ::testing::AssertionFailure() << "cannot decode " << actualPath;
    if (!golden) return ::testing::AssertionFailure() << "no golden picture " << goldenPath;
    if (actual->width != golden->width || actual->height != golden->height) {
        return ::testing::AssertionFailure() << "size " << actual->width << "x" << actual->height
                                             << ", golden " << golden->width << "x" << golden->height;
    }
    int differing = 0;
    int firstX = -1, firstY = -1;
    for (std::size_t i = 0; i < actual->rgb.size(); i += 3) {
        if (std::equal(&actual->rgb[i], &actual->rgb[i] + 3, &golden->rgb[i])) continue;
        if (differing++ == 0) {
            firstX = static_cast<int>(i / 3) % actual->width;
            firstY = static_cast<int>(i / 3) / actual->width;
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ from " << goldenPath.filename()
                                         << ", the first at (" << firstX << ", " << firstY << ")";
}

struct Picture {
    const char* golden;
    const char* script;
    std::int64_t trials;
};

void PrintTo(const Picture& picture, std::ostream* out) { *out << picture.golden; }

class GoldenScreenTest : public ::testing::TestWithParam<Picture> {};

TEST_P(GoldenScreenTest, ScreenMatchesItsGoldenPicture) {
    const Picture& picture = GetParam();
    ScratchFolder folder;
    writeGene(folder / "SEED.DNA", 100, seedDna);
    const auto shown = runScripted(folder.path(), "SEED", picture.script, picture.trials);
    const fs::path actual = folder / "actual.png";
    writeScreenshot(actual, shown->screen, shown->plane);
    const fs::path golden = goldenPath(picture.golden);
    if (updatingGoldens()) {
        fs::copy_file(actual, golden, fs::copy_options::overwrite_existing);
        std::cout << "wrote " << golden << "\n";
    }
    EXPECT_TRUE(samePixels(actual, golden));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, GoldenScreenTest,
    ::testing::Values(
        // The mutant's page: the right underline, the frame and the latest mutant.
        Picture{"mutant_page.png", "", 5},
        // The reference's page with the mutants hidden: the left underline, the DNA listed.
        Picture{"reference_page.png", "1 SPACE", 2},
        // The menu over the mutant's page, Save highlighted, when the script runs out.
        Picture{"menu_over_mutant.png", "5 ESC", 10},
        // The menu over the reference's page, Quit highlighted.
        Picture{"menu_over_reference.png", "1 SPACE\n5 ESC\n5 RIGHT", 10}),
    [](const ::testing::TestParamInfo<Picture>& info) {
        std::string name = info.param.golden;
        name = name.substr(0, name.find('.'));
        for (char& c : name) {
            if (c == '_') c = 'X';
        }
        return name;
    });

}  // namespace
}  // namespace codon::testing
