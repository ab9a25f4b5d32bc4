// PNGs written a band of rows at a time, as RGB and as a palette of up to sixteen colours packed
// two pixels to a byte: decoded again by libpng they give back every pixel, whatever the width
// (odd widths end a packed row on half a byte) and however the rows are banded.
#include "pictures/png_rows.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace codon {
namespace {

// An empty palette selects the RGB constructor; any other goes to the palette one. The PNG is
// built in memory, so no file is left to clean up.
std::string writtenPng(const RgbImage& picture, const std::vector<Rgb>& palette, int bandRows) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = ::open_memstream(&buffer, &size);
    {
        // The inner block ends the writer's life before the stream it writes to is closed.
        PngRowWriter png = palette.empty()
                               ? PngRowWriter(out, "test", picture.width, picture.height)
                               : PngRowWriter(out, "test", picture.width, picture.height, palette);
        for (int top = 0; top < picture.height; top += bandRows) {
            // The last band holds what is left: 5 rows in bands of 2 go out as 2, 2 and 1.
            const int rows = std::min(bandRows, picture.height - top);
            RgbImage band(picture.width, rows);
            std::memcpy(band.rgb.data(),
                        picture.rgb.data() + static_cast<std::size_t>(top) * picture.width * 3,
                        band.rgb.size());
            png.writeRows(band);
        }
        png.finish();
    }
    // Closing flushes the stream and settles buffer and size, so both are read only after it. The
    // size is passed on because PNG bytes contain zeros, and the buffer is ours to free once
    // copied.
    std::fclose(out);
    std::string bytes(buffer, size);
    std::free(buffer);
    return bytes;
}

// A failed read is recorded as a test failure; when even the header is unreadable, the image comes
// back as constructed by default.
RgbImage decoded(const std::string& bytes) {
    png_image info;
    std::memset(&info, 0, sizeof info);
    info.version = PNG_IMAGE_VERSION;
    RgbImage image;
    if (!png_image_begin_read_from_memory(&info, bytes.data(), bytes.size())) {
        ADD_FAILURE() << "not a PNG";
        return image;
    }
    // Asking for RGB makes libpng expand palette pictures too, so both kinds compare byte for
    // byte. The zero row stride below means rows without padding.
    info.format = PNG_FORMAT_RGB;
    image = RgbImage(static_cast<int>(info.width), static_cast<int>(info.height));
    if (!png_image_finish_read(&info, nullptr, image.rgb.data(), 0, nullptr)) ADD_FAILURE() << info.message;
    return image;
}

// The colours stay distinct up to the 17 used here, although red wraps at the last: 17 * 16 = 272
// is stored as 16.
std::vector<Rgb> coloursOf(std::size_t count) {
    std::vector<Rgb> colours;
    for (std::size_t i = 0; i < count; ++i) {
        colours.push_back(Rgb{static_cast<std::uint8_t>(17 * i), static_cast<std::uint8_t>(255 - 9 * i),
                              static_cast<std::uint8_t>(i * i)});
    }
    return colours;
}

TEST(PngRows, EveryPixelComesBackAsRgbOrFromItsPalette) {
    const struct {
        int width, height;
        std::size_t colours;  // 0: RGB
        int bandRows;
    } cases[] = {
        {7, 5, 0, 2}, {1, 1, 1, 1}, {9, 4, 2, 4}, {13, 6, 9, 1}, {16, 3, 16, 2}, {31, 11, 16, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + ", " +
                     std::to_string(c.colours) + " colours");
        const std::vector<Rgb> palette = coloursOf(c.colours);
        RgbImage picture(c.width, c.height);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                // Pixels side by side are five palette entries apart, which is a different colour
                // for 2, 9 and 16 colours, so two swapped halves of a byte would show.
                const std::size_t n = static_cast<std::size_t>(x * 5 + y * 3);
                picture.set(x, y,
                            palette.empty()
                                ? Rgb{static_cast<std::uint8_t>(n), 7, static_cast<std::uint8_t>(y)}
                                : palette[n % palette.size()]);
            }
        }
        const RgbImage back = decoded(writtenPng(picture, palette, c.bandRows));
        ASSERT_EQ(back.width, c.width);
        ASSERT_EQ(back.height, c.height);
        EXPECT_EQ(back.rgb, picture.rgb);
    }
}

TEST(PngRows, APaletteOfMoreThanSixteenOrAPixelOutsideItIsRefused) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = ::open_memstream(&buffer, &size);
    ASSERT_NE(out, nullptr);
    EXPECT_THROW(PngRowWriter(out, "test", 4, 4, coloursOf(17)), std::logic_error);
    // An empty palette is refused as well, not taken to mean RGB.
    EXPECT_THROW(PngRowWriter(out, "test", 4, 4, {}), std::logic_error);
    PngRowWriter png(out, "test", 4, 1, coloursOf(2));
    RgbImage row(4, 1, coloursOf(2)[1]);
    // The palette holds (0, 255, 0) and (17, 246, 1), so this one pixel matches neither.
    row.set(2, 0, Rgb{1, 2, 3});
    EXPECT_THROW(png.writeRows(row), std::logic_error);
    std::fclose(out);
    std::free(buffer);
}

}  // namespace
}  // namespace codon
