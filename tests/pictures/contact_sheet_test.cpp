// Tests of the contact sheet: which individuals it shows, its size and layout, and the creatures
// drawn in their places.
#include "pictures/contact_sheet.h"

#include <gtest/gtest.h>

#include "pictures/creature_picture.h"
#include "batch/batch_test_support.h"
#include "machine/charset.h"

namespace codon {
namespace {

// Gives individuals that differ in generation, life value and DNA, so a creature or caption in the
// wrong tile shows. Individual 2, for example, has birth generation 23, life value 2 and
// mixedDna(96, 2).
RecordLogContents lineage(std::size_t count) {
    RecordLogContents log;
    log.geneName = "LINE";
    log.parentName = "GOD";
    for (std::size_t i = 0; i < count; ++i) {
        log.individuals.push_back({static_cast<std::int32_t>(10 * i + 3), static_cast<float>(i),
                                   batchtest::mixedDna(90 + 3 * i, static_cast<std::uint32_t>(i))});
    }
    return log;
}

// Compares the whole of the picture with the part of the sheet whose top left corner is (left,
// top). No bounds are checked here, so the caller must choose a place where the picture lies
// inside the sheet.
bool samePicture(const RgbImage& sheet, const RgbImage& picture, int left, int top) {
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const Rgb a = sheet.at(left + x, top + y), b = picture.at(x, y);
            if (a.r != b.r || a.g != b.g || a.b != b.b) return false;
        }
    }
    return true;
}

// Stops at the first match. The right and bottom edges are exclusive, and an empty rectangle gives
// false.
bool anyPixelOf(const RgbImage& image, int left, int top, int width, int height, Rgb colour) {
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            const Rgb p = image.at(x, y);
            if (p.r == colour.r && p.g == colour.g && p.b == colour.b) return true;
        }
    }
    return false;
}

// The last record is added when the step misses it and is not repeated when the step lands on it:
// 6 by 2 gives 0, 2, 4 and then 5, while 5 by 2 ends on 4 once. A step of 0 acts as 1, and an
// empty log gives no entries.
TEST(ContactSheet, ChoosesTheFirstEveryStepAndTheLast) {
    const struct {
        std::size_t count, step;
        std::vector<std::size_t> chosen;
    } cases[] = {
        {0, 1, {}},           {1, 1, {0}},          {1, 5, {0}},           {5, 1, {0, 1, 2, 3, 4}},
        {5, 2, {0, 2, 4}},    {6, 2, {0, 2, 4, 5}}, {10, 4, {0, 4, 8, 9}}, {3, 10, {0, 2}},
        {4, 0, {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chooseSheetEntries(c.count, c.step), c.chosen) << c.count << " by " << c.step;
    }
}

// More columns than pictures are cut to the number of pictures: 40 asked for 5 pictures gives 5.
TEST(ContactSheet, SizeFitsItsPicturesAndLabels) {
    const struct {
        std::size_t pictures;
        SheetShape shape;
        int columns;
    } cases[] = {
        {1, {1, 0}, 1}, {7, {1, 3}, 3}, {7, {2, 3}, 3}, {12, {1, 12}, 12}, {5, {1, 40}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pictures) + " pictures at scale " + std::to_string(c.shape.scale));
        const SheetSize size = sheetSize(c.pictures, c.shape);
        EXPECT_EQ(size.columns, c.columns);
        const int side = creatureSide * c.shape.scale;
        // A small creature's tile is as wide as its widest caption, 31 characters of 8 pixels.
        const int tileWidth = std::max(side, 31 * 8);
        // The first picture's x serves as the sheet's margin in the checks below, so the test need
        // not know its value.
        const SheetPlace first = picturePlace(0, c.shape, size.columns);
        const SheetPlace lastInRow = picturePlace(size.columns - 1, c.shape, size.columns);
        const SheetPlace last = picturePlace(c.pictures - 1, c.shape, size.columns);
        EXPECT_GT(first.y, 2 * 16) << "room for the two title lines";
        // The last tile of a full row and one more margin set the width, but it does not go below
        // 360.
        EXPECT_EQ(size.width, std::max(360, lastInRow.x + tileWidth + first.x));
        // Counts two 16-pixel caption lines without the gaps round them. The height is therefore
        // checked as a range, with two margins of slack for the gaps and the space at the bottom.
        const int labelsBottom = last.y + side + 2 * 16;
        EXPECT_GE(size.height, labelsBottom);
        EXPECT_LE(size.height, labelsBottom + 2 * first.x);
    }
}

TEST(ContactSheet, TileCaptionsCarryTheEnglishWordsAndTheWidestNumbersWhole) {
    RecordLogContents log = lineage(2);
    // The lowest 32-bit value, written as a subtraction because 2147483648 does not fit an int.
    // Its caption fills the tile: 8 columns of kanji, 11 of " generation", 11 of number and a
    // space make 31.
    log.individuals[1].birthGeneration = -2147483647 - 1;
    log.individuals[1].lifeValue = -3.4028235e38f;
    const SheetShape shape{1, 2};
    // The long captions belong to the second of two columns, so the sheet's right edge must leave
    // room for them too.
    const RgbImage sheet = contactSheet(log, {0, 1}, shape, 1);
    const SheetPlace place = picturePlace(1, shape, 2);
    const struct {
        int top;
        std::string text;
    } lines[] = {
        {place.y + 201 + 2, sjis("誕生世代") + " generation-2147483648 "},
        {place.y + 201 + 2 + 16 + 2, sjis("生命値") + " life value-3.402823E+38 "},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.text);
        // The tile's caption strip, 31 characters wide, against the text drawn alone on the
        // sheet's grey.
        RgbImage expected(31 * 8, 16, Rgb{48, 48, 48});
        // The expected strip comes from drawText itself, so this checks the caption's place,
        // colours and completeness, not the shapes of its letters.
        drawText(expected, 0, 0, line.text, Rgb{255, 255, 255});
        EXPECT_TRUE(samePicture(sheet, expected, place.x, line.top));
    }
}

// A column count of 0 leaves the choice to the sheet. The limits are loose because whole rows and
// columns cannot give an exact square.
TEST(ContactSheet, DefaultColumnsKeepTheSheetAboutSquare) {
    for (std::size_t pictures : {4u, 9u, 16u, 50u, 101u, 400u}) {
        const SheetSize size = sheetSize(pictures, {1, 0});
        const double aspect = static_cast<double>(size.width) / size.height;
        EXPECT_GT(aspect, 0.6) << pictures;
        EXPECT_LT(aspect, 1.7) << pictures;
    }
}

TEST(ContactSheet, DrawsEachChosenCreatureInItsPlaceWithLabels) {
    const RecordLogContents log = lineage(11);
    const struct {
        SheetShape shape;
        std::size_t step;
    } cases[] = {{{1, 4}, 1}, {{2, 0}, 3}, {{1, 1}, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step) + " scale " + std::to_string(c.shape.scale));
        // These are indices into the log, while n below is the position on the sheet. With step 3,
        // the 11 records give 0, 3, 6, 9, 10, so picture 4 is individual 10.
        const auto chosen = chooseSheetEntries(log.individuals.size(), c.step);
        const RgbImage sheet = contactSheet(log, chosen, c.shape, c.step);
        const SheetSize size = sheetSize(chosen.size(), c.shape);
        // A wrong size ends the test here, before pixels are read at places worked out from the
        // expected size.
        ASSERT_EQ(sheet.width, size.width);
        ASSERT_EQ(sheet.height, size.height);
        const int side = creatureSide * c.shape.scale;
        for (std::size_t n = 0; n < chosen.size(); ++n) {
            const SheetPlace place = picturePlace(n, c.shape, size.columns);
            EXPECT_TRUE(samePicture(sheet, creaturePicture(log.individuals[chosen[n]].dna, c.shape.scale),
                                    place.x, place.y))
                << "picture " << n;
            // The 36 rows hold both caption lines: 2 + 16 + 2 + 16.
            EXPECT_TRUE(anyPixelOf(sheet, place.x, place.y + side, side, 2 * 16 + 4, Rgb{255, 255, 255}))
                << "labels under picture " << n;
        }
        EXPECT_TRUE(anyPixelOf(sheet, 0, 0, sheet.width, picturePlace(0, c.shape, 1).y, Rgb{255, 255, 0}))
            << "title";
    }
}

TEST(ContactSheet, StepIsRaisedOnlyAsFarAsTheSizeLimitNeeds) {
    const SheetShape shape{1, 0};
    // Widened before multiplying, since the product for a log of 100000 records could overflow an
    // int.
    auto pixels = [&](std::size_t count, std::size_t step) {
        const SheetSize size = sheetSize(chooseSheetEntries(count, step).size(), shape);
        return static_cast<std::int64_t>(size.width) * size.height;
    };
    EXPECT_EQ(sheetStepFor(30, 1, shape), 1u);
    // The step asked for is a lower bound: it stays 4 although 30 pictures fit at step 1.
    EXPECT_EQ(sheetStepFor(30, 4, shape), 4u);
    for (std::size_t count : {2000u, 5000u, 100000u}) {
        const std::size_t step = sheetStepFor(count, 1, shape);
        EXPECT_GT(step, 1u) << count;
        // This check and the next pin the least step that fits: it keeps within the limit, and one
        // less exceeds it.
        EXPECT_LE(pixels(count, step), maxSheetPixels) << count;
        EXPECT_GT(pixels(count, step - 1), maxSheetPixels) << count;
    }
    // Larger creatures fill the pixel limit with fewer pictures, so the same log needs a larger
    // step.
    const std::size_t scaledStep = sheetStepFor(5000, 1, {4, 0});
    EXPECT_GT(scaledStep, sheetStepFor(5000, 1, shape));
}

// The added last record counts towards the 64. For 128 records, step 2 gives 0 to 126 and then
// 127, which is 65 pictures, so the step must be 3, giving 44.
TEST(ContactSheet, DefaultStepKeepsAtMost64PicturesSpreadOverTheWholeLog) {
    for (std::size_t count : {1u, 2u, 63u, 64u, 65u, 128u, 129u, 439u, 1000u, 123457u}) {
        SCOPED_TRACE(count);
        const std::size_t step = stepForPictures(count, defaultSheetPictures);
        const auto chosen = chooseSheetEntries(count, step);
        EXPECT_LE(chosen.size(), defaultSheetPictures);
        EXPECT_EQ(chosen.back(), count - 1);
        // With step 1 there is no smaller step to compare with, so the check for the least step is
        // made for longer logs alone.
        if (count <= defaultSheetPictures) {
            EXPECT_EQ(step, 1u);
        } else {
            // The least such step: one fewer would give more than 64 pictures.
            EXPECT_GT(chooseSheetEntries(count, step - 1).size(), defaultSheetPictures);
            // Spread over the whole log, not bunched at its start.
            EXPECT_GE(chosen.size(), defaultSheetPictures / 2);
        }
    }
}

}  // namespace
}  // namespace codon
