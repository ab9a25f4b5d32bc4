// Rectangles and copies painted a row's span at a time, checked pixel by pixel against the
// plain rule (a pixel is painted when it lies inside both the shape and the image), across the
// image's edges.
#include "pictures/image_drawing.h"

#include <gtest/gtest.h>

#include <string>

namespace codon {
namespace {

bool sameColour(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// A picture whose every pixel differs from its neighbours, so that a copy shifted by one shows.
RgbImage patterned(int width, int height) {
    RgbImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.set(x, y,
                      Rgb{static_cast<std::uint8_t>(x * 7 + 1), static_cast<std::uint8_t>(y * 11 + 2),
                          static_cast<std::uint8_t>(x + y * 13)});
        }
    }
    return image;
}

struct Placement {
    int x, y, width, height;
};

// Inside the image, outside on each side, across each edge and corner, empty and negative.
const Placement placements[] = {
    {2, 3, 5, 4},     {0, 0, 12, 9}, {-3, 2, 6, 3}, {9, 1, 8, 2}, {1, -4, 3, 6}, {4, 7, 2, 9},
    {-5, -5, 30, 30}, {11, 8, 1, 1}, {12, 0, 3, 3}, {0, 9, 3, 3}, {-4, 0, 4, 9}, {3, 3, 0, 5},
    {3, 3, 5, 0},     {3, 3, -2, 4}, {5, 2, 1, 6},  {2, 5, 7, 1},
};

TEST(ImageDrawing, FillRectPaintsExactlyTheClippedRectangle) {
    const Rgb colour{200, 30, 90};
    for (const auto& p : placements) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y) + " " + std::to_string(p.width) + "x" +
                     std::to_string(p.height));
        RgbImage image = patterned(12, 9);
        const RgbImage before = image;
        fillRect(image, p.x, p.y, p.width, p.height, colour);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const bool inside = x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height;
                EXPECT_TRUE(sameColour(image.at(x, y), inside ? colour : before.at(x, y))) << x << "," << y;
            }
        }
    }
}

TEST(ImageDrawing, CopyImagePutsEachSourcePixelAtItsPlaceAndNothingElse) {
    for (const auto& p : placements) {
        if (p.width <= 0 || p.height <= 0) continue;
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y) + " " + std::to_string(p.width) + "x" +
                     std::to_string(p.height));
        const RgbImage source = patterned(p.width, p.height);
        RgbImage target(12, 9, Rgb{5, 6, 7});
        copyImage(target, source, p.x, p.y);
        for (int y = 0; y < target.height; ++y) {
            for (int x = 0; x < target.width; ++x) {
                const bool inside = x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height;
                EXPECT_TRUE(sameColour(target.at(x, y), inside ? source.at(x - p.x, y - p.y) : Rgb{5, 6, 7}))
                    << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace codon
