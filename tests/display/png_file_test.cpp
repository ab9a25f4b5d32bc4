// PNG files of pictures: what is written reads back pixel for pixel, and failures name the file.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "machine/charset.h"
#include "display/screen_image.h"
#include "machine/graphics_plane.h"
#include "machine/text_screen.h"

namespace codon {
namespace {

// Writes pictures with writePng and reads them back through libpng itself, so the writer is
// checked against an independent reader. Each test gets a new folder under the system's temporary
// one, which TearDown removes with all its files. Failures are expected as a std::runtime_error
// whose text holds the path.
class PngFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X in the string itself, so it needs a writable copy, and the
        // folder's name is known only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "codon-png-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    static RgbImage readPng(const std::filesystem::path& path) {
        png_image info;
        std::memset(&info, 0, sizeof info);
        // libpng's simplified reader wants the structure zeroed and its version set before the
        // first call.
        info.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&info, path.c_str())) {
            ADD_FAILURE() << "cannot read " << path << ": " << info.message;
            return {};
        }
        // Set between the two calls: the first finds the size, and the second converts to this
        // format, 3 bytes per pixel, as the buffer is laid out.
        info.format = PNG_FORMAT_RGB;
        RgbImage image(static_cast<int>(info.width), static_cast<int>(info.height));
        if (!png_image_finish_read(&info, nullptr, image.rgb.data(), 0, nullptr)) {
            ADD_FAILURE() << "cannot decode " << path << ": " << info.message;
        }
        return image;
    }

    std::filesystem::path folder;
};

TEST_F(PngFile, PatternReadsBackPixelForPixel) {
    // An odd size and every byte value, so that row strides and channel order both show.
    RgbImage image(37, 23);
    // A row has 37 * 3 = 111 bytes, so i / 111 is the row number. Byte 111, the first of the
    // second row, is 777 + 1 = 778, stored as 10.
    for (std::size_t i = 0; i < image.rgb.size(); ++i)
        image.rgb[i] = static_cast<std::uint8_t>(i * 7 + i / 111);
    const auto path = folder / "pattern.png";
    writePng(path, image);
    const RgbImage back = readPng(path);
    EXPECT_EQ(back.width, 37);
    EXPECT_EQ(back.height, 23);
    EXPECT_EQ(back.rgb, image.rgb);
}

TEST_F(PngFile, ComposedScreenReadsBackPixelForPixel) {
    GraphicsPlane plane;
    TextScreen screen(&plane);
    plane.fillDeviceRect({220, 30, 420, 230}, 5);
    screen.setTextColour(15);
    screen.printText(sjis("【変異遺伝子個体】"), true);
    const RgbImage shown = composeScreen(screen, plane, true);
    const auto path = folder / "screen.png";
    writePng(path, shown);
    const RgbImage back = readPng(path);
    EXPECT_EQ(back.width, 640);
    EXPECT_EQ(back.height, 400);
    EXPECT_EQ(back.rgb, shown.rgb);
}

TEST_F(PngFile, FailuresNameTheFile) {
    const auto missingFolder = folder / "no-such-folder" / "shot.png";
    try {
        writePng(missingFolder, RgbImage(4, 4));
        FAIL() << "writing into a missing folder succeeded";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(missingFolder.string()), std::string::npos)
            << error.what();
    }
    const auto empty = folder / "empty.png";
    try {
        writePng(empty, RgbImage(0, 5));
        FAIL() << "an empty picture was written";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(empty.string()), std::string::npos) << error.what();
    }
    // A refused picture must not leave an empty or partial file behind.
    EXPECT_FALSE(std::filesystem::exists(empty));
}

}  // namespace
}  // namespace codon
