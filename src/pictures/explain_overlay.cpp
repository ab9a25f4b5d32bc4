// Drawing the explanation of a life value over a creature, and the picture with its legend.
#include "pictures/explain_overlay.h"

#include <algorithm>
#include <array>
#include <string>

#include "expression/expression.h"
#include "pictures/creature_picture.h"
#include "pictures/image_drawing.h"

namespace codon {
namespace {

using sampling::sampleWorld;

constexpr Rgb white{255, 255, 255};
constexpr Rgb black{0, 0, 0};
constexpr Rgb legendText{230, 230, 230};
// Grey for what adds nothing to the life value: a block share of zero, and the legend's note over
// the terms of a creature that reaches the border.
constexpr Rgb dimText{170, 170, 170};
constexpr Rgb backgroundSample{120, 120, 120};
// Neighbouring blocks overlap by one sample row or column; two tones and two insets keep each
// block's outline apart from its neighbours'.
constexpr Rgb blockToneEven{255, 255, 255};
constexpr Rgb blockToneOdd{160, 200, 255};
constexpr Rgb mirrorRing{255, 255, 255};
constexpr Rgb borderMark{255, 64, 64};

// Where a world point's pixel lies in the image: its top-left corner.
struct Placement {
    // x and y are the image position of the viewport's top-left pixel and scale the pixels per
    // world unit; drawExplainOverlay makes sure that scale is at least 1.
    int x, y, scale;
    // With x = 16 and scale 3, world -100 starts at column 16 and world 0 at 16 + 100 * 3 = 316.
    int column(int worldX) const { return x + (worldX + creatureWorldEdge) * scale; }
    // World y grows upward and image rows downward, hence the subtraction: the top edge of the
    // world lands on row y itself.
    int row(int worldY) const { return y + (creatureWorldEdge - worldY) * scale; }
    // The middle of the world pixel, for marks centred on it.
    int midColumn(int worldX) const { return column(worldX) + scale / 2; }
    int midRow(int worldY) const { return row(worldY) + scale / 2; }
};

// The corners are inclusive: callers pass the last column and row to be drawn, not one past them
// as in a width or height.
void outline(RgbImage& image, int left, int top, int right, int bottom, Rgb colour) {
    drawLine(image, left, top, right, top, colour);
    drawLine(image, left, bottom, right, bottom, colour);
    drawLine(image, left, top, left, bottom, colour);
    drawLine(image, right, top, right, bottom, colour);
}

// Points outside the image are dropped, so a dashed outline may run past the edge, as when a
// window shows only part of the viewport.
void plot(RgbImage& image, int x, int y, Rgb colour) {
    if (x >= 0 && y >= 0 && x < image.width && y < image.height) image.set(x, y, colour);
}

// Dashed, so that block edges never read as the edge of a rectangle of the creature.
void dashedOutline(RgbImage& image, int left, int top, int right, int bottom, Rgb colour) {
    constexpr int dash = 4;
    for (int x = left; x <= right; ++x) {
        // Offsets 0 to 3 are drawn, 4 to 7 skipped, 8 to 11 drawn again. The count starts at the
        // outline's own corner, so opposite sides have their dashes in step.
        if ((x - left) / dash % 2 != 0) continue;
        plot(image, x, top, colour);
        plot(image, x, bottom, colour);
    }
    for (int y = top; y <= bottom; ++y) {
        if ((y - top) / dash % 2 != 0) continue;
        plot(image, left, y, colour);
        plot(image, right, y, colour);
    }
}

// The creature at half brightness, so that the marks over it stand out in full colour.
void dimViewport(RgbImage& image, const Placement& at) {
    // The bounds are cut to the image before the loops because the pixels are read as well as
    // written. Right and bottom are one past the end, and a viewport wholly outside leaves the
    // loops empty. Dimming adds up: a channel at 255 falls to 127, then to 63 on a second pass, so
    // the creature must be painted afresh before each overlay.
    const int left = std::max(at.column(-creatureWorldEdge), 0);
    const int top = std::max(at.row(creatureWorldEdge), 0);
    const int right = std::min(at.column(creatureWorldEdge) + at.scale, image.width);
    const int bottom = std::min(at.row(-creatureWorldEdge) + at.scale, image.height);
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const Rgb pixel = image.at(x, y);
            image.set(x, y,
                      Rgb{static_cast<std::uint8_t>(pixel.r / 2), static_cast<std::uint8_t>(pixel.g / 2),
                          static_cast<std::uint8_t>(pixel.b / 2)});
        }
    }
}

// A text on a black plate, so that it reads over any creature colour.
void plateText(RgbImage& image, int centreX, int centreY, const std::string& text, Rgb colour) {
    const int width = textWidth(text);
    const int left = centreX - width / 2;
    const int top = centreY - fontHeight / 2;
    fillRect(image, left - 2, top, width + 4, fontHeight, black);
    drawText(image, left, top, text, colour);
}

void drawBlocks(RgbImage& image, const Placement& at, const LifeValueTerms& terms) {
    // At scale 3 the inset is 6, giving odd blocks a margin of 6 and even ones 12; at scale 1 they
    // are 2 and 4. Blocks sharing a side differ in parity, so their outlines never take the same
    // margin or tone.
    const int inset = std::max(2, at.scale * 2);
    for (int bi = 0; bi < 4; ++bi) {
        for (int bj = 0; bj < 4; ++bj) {
            const bool even = (bi + bj) % 2 == 0;
            const int margin = even ? inset + at.scale * 2 : inset;
            // A block spans four samples but the next starts only three further on: bi = 1 covers
            // samples 3 to 6, sharing 3 with the block before and 6 with the one after.
            const int left = at.midColumn(sampleWorld(3 * bi)) - margin;
            const int right = at.midColumn(sampleWorld(3 * bi + 3)) + margin;
            // j grows upward, rows downward.
            const int top = at.midRow(sampleWorld(3 * bj + 3)) - margin;
            const int bottom = at.midRow(sampleWorld(3 * bj)) + margin;
            dashedOutline(image, left, top, right, bottom, even ? blockToneEven : blockToneOdd);
        }
    }
    // The numbers after every outline, so that no outline crosses a number.
    for (int bi = 0; bi < 4; ++bi) {
        for (int bj = 0; bj < 4; ++bj) {
            const int centreX = at.midColumn(sampleWorld(3 * bi) + 18);
            const int centreY = at.midRow(sampleWorld(3 * bj) + 18);
            // The shares are stored with bi as the slower index: bi = 2, bj = 1 reads entry 9.
            // Swapping the two would mirror the numbers across the diagonal.
            const int share = terms.blockShares[4 * bi + bj];
            plateText(image, centreX, centreY, std::to_string(share), share > 0 ? white : dimText);
        }
    }
}

using SampleMarks = std::array<std::array<bool, sampling::sampleCount>, sampling::sampleCount>;

// True for each sample whose colour appears again in its own mirror group.
SampleMarks mirroredSamples(const SampleGrid& samples) {
    SampleMarks mirrored{};
    // One quadrant is enough: each (p, q) brings its three reflections, and the 64 groups of four
    // cover all 256 samples once each.
    for (int p = 0; p < 8; ++p) {
        for (int q = 0; q < 8; ++q) {
            // For p = 2, q = 5 the group is (2, 5), (13, 5), (2, 10) and (13, 10). The four always
            // differ, as no whole number equals 15 less itself.
            const std::array<std::pair<int, int>, 4> members{
                {{p, q}, {15 - p, q}, {p, 15 - q}, {15 - p, 15 - q}}};
            for (const auto& [i, j] : members) {
                const int colour = samples[i][j];
                if (colour < 1 || colour > 6) continue;
                int same = 0;
                // The count includes the sample itself, so a repeat means at least 2. Colours 4,
                // 4, 2, 0 mark the first two samples; 4, 4, 2, 2 mark all four, as two pairs.
                for (const auto& [k, l] : members) same += samples[k][l] == colour ? 1 : 0;
                if (same >= 2) mirrored[i][j] = true;
            }
        }
    }
    return mirrored;
}

void drawSamples(RgbImage& image, const Placement& at, const LifeValueTerms& terms) {
    const auto& palette = screenPalette();
    const auto mirrored = mirroredSamples(terms.samples);
    // At scale 3 half is 4: a mark of 9 x 9 pixels on a black square of 11 x 11. The lower limit
    // of 2 keeps it at 5 x 5 at scale 1, larger than the 3 x 3 background dot.
    const int half = std::max(2, at.scale + 1);
    for (int i = 0; i < 16; ++i) {
        for (int j = 0; j < 16; ++j) {
            const int cx = at.midColumn(sampleWorld(i));
            const int cy = at.midRow(sampleWorld(j));
            const int colour = terms.samples[i][j];
            // The same range as in mirroredSamples, so a background dot can never have earned a
            // ring.
            if (colour < 1 || colour > 6) {
                fillRect(image, cx - 1, cy - 1, 3, 3, backgroundSample);
                continue;
            }
            // A black edge keeps the mark apart from an area of its own colour.
            fillRect(image, cx - half - 1, cy - half - 1, 2 * half + 3, 2 * half + 3, black);
            fillRect(image, cx - half, cy - half, 2 * half + 1, 2 * half + 1, palette[colour]);
            if (mirrored[i][j]) {
                // The black edge ends at half + 1 and the ring lies at half + 3, which leaves one
                // pixel of picture between them.
                outline(image, cx - half - 3, cy - half - 3, cx + half + 3, cy + half + 3, mirrorRing);
            }
        }
    }
}

void drawBorderReach(RgbImage& image, const Placement& at, const LifeValueTerms& terms) {
    if (!terms.firstBorderRect) return;
    const DeviceRect& rect = *terms.firstBorderRect;
    // Device pixel (c, r) is world (c - 320, 130 - r).
    const int left = at.column(rect.left - 320);
    const int top = at.row(130 - rect.top);
    // The rectangle's right and bottom are inclusive, so the edge is the last image pixel of that
    // world unit. At x = 16 and scale 3, device column 420 is world 100 and ends at 16 + 600 + 2 =
    // 618.
    const int right = at.column(rect.right - 320) + at.scale - 1;
    const int bottom = at.row(130 - rect.bottom) + at.scale - 1;
    // Three nested outlines, two in the mark's colour and a white one inside, keep the frame
    // visible on a creature of either colour.
    outline(image, left - 1, top - 1, right + 1, bottom + 1, borderMark);
    outline(image, left, top, right, bottom, borderMark);
    outline(image, left + 1, top + 1, right - 1, bottom - 1, white);
    // A bar just outside the viewport along each stretch of the ring the rectangle paints.
    const int outside = 3;
    // Three clear pixels and a bar of four make the 7 pixels that the marks may reach beyond the
    // viewport; a caller's margin has to allow for them.
    const int thickness = 4;
    const int viewLeft = at.column(-100);
    const int viewTop = at.row(100);
    const int viewRight = at.column(100) + at.scale - 1;
    const int viewBottom = at.row(-100) + at.scale - 1;
    const int barWidth = right - left + 1;
    const int barHeight = bottom - top + 1;
    // The sides are tested separately, since a rectangle in a corner touches two and a large one
    // more. Equality suffices only for a rectangle already clipped to the viewport: one reaching
    // past a side would get no bar there.
    if (rect.left == creatureViewport.left) {
        fillRect(image, viewLeft - outside - thickness, top, thickness, barHeight, borderMark);
    }
    if (rect.right == creatureViewport.right) {
        fillRect(image, viewRight + outside + 1, top, thickness, barHeight, borderMark);
    }
    if (rect.top == creatureViewport.top) {
        fillRect(image, left, viewTop - outside - thickness, barWidth, thickness, borderMark);
    }
    if (rect.bottom == creatureViewport.bottom) {
        fillRect(image, left, viewBottom + outside + 1, barWidth, thickness, borderMark);
    }
}

}  // namespace

void drawExplainOverlay(RgbImage& image, int x, int y, int scale, const LifeValueTerms& terms) {
    const Placement at{x, y, std::max(scale, 1)};
    // Dimming comes first, or it would darken the marks too. Samples then cover block outlines and
    // numbers where they meet, and the border frame lies over everything.
    dimViewport(image, at);
    drawBlocks(image, at, terms);
    drawSamples(image, at, terms);
    drawBorderReach(image, at, terms);
}

int drawExplainLegend(RgbImage& image, int x, int y, const LifeValueTerms& terms) {
    const auto& palette = screenPalette();
    constexpr int line = fontHeight + 6;
    int row = y;
    // Each call moves row down a line, so a key's swatches must be drawn before its captions to
    // stand beside them.
    auto say = [&](int indent, const std::string& text, Rgb colour) {
        drawText(image, x + indent, row, text, colour);
        row += line;
    };
    if (terms.reachesBorder) {
        say(0, "life value 0: reaches the border", white);
        say(0, "  (the terms it would have had:)", dimText);
    } else {
        say(0, "life value " + std::to_string(terms.blockTerm + terms.symmetryTerm), white);
    }
    say(0, "  blockTerm    " + std::to_string(terms.blockTerm), legendText);
    say(0, "  symmetryTerm " + std::to_string(terms.symmetryTerm), legendText);
    row += line / 2;

    const int keyWidth = 40;
    // Block outlines and a share.
    dashedOutline(image, x + 2, row + 1, x + 18, row + fontHeight - 2, blockToneEven);
    dashedOutline(image, x + 10, row + 5, x + 26, row + fontHeight + 2, blockToneOdd);
    say(keyWidth, "a 4 x 4 block of samples;", legendText);
    say(keyWidth, "its number: its share of", legendText);
    say(keyWidth, "blockTerm (256 - sum of", legendText);
    say(keyWidth, "squared colour counts)", legendText);
    row += line / 4;
    fillRect(image, x + 6, row + 3, 9, 9, palette[4]);
    fillRect(image, x + 22, row + 6, 3, 3, backgroundSample);
    say(keyWidth, "a sample point in its colour;", legendText);
    say(keyWidth, "grey dot: background", legendText);
    row += line / 4;
    fillRect(image, x + 9, row + 3, 9, 9, palette[2]);
    outline(image, x + 6, row, x + 21, row + 15, mirrorRing);
    say(keyWidth, "its colour repeats in its", legendText);
    say(keyWidth, "mirror group (symmetryTerm)", legendText);
    // The key follows reachesBorder while drawBorderReach follows firstBorderRect; the two have to
    // agree for the legend to match the picture.
    if (terms.reachesBorder) {
        row += line / 4;
        outline(image, x + 4, row + 1, x + 26, row + fontHeight - 2, borderMark);
        fillRect(image, x + 4, row + fontHeight, 23, 4, borderMark);
        say(keyWidth, "first rectangle to reach", legendText);
        say(keyWidth, "the border ring, and where", legendText);
    }
    // With the border lines this comes to fourteen lines of text and gaps of one and a quarter
    // more, within the seventeen explainPicture reserves. Added lines must keep to that limit.
    return row - y;
}

// Pass a scale of at least 1: the overlay raises a smaller one, but creaturePicture sizes its
// image by the value as given.
RgbImage explainPicture(std::string_view dna, int scale) {
    const LifeValueTerms terms = lifeValueTerms(dna);
    const RgbImage creature = creaturePicture(dna, scale);
    constexpr int margin = 16;
    constexpr int gap = 20;
    // The legend needs at most this much, with the border lines.
    constexpr int legendHeight = 17 * (fontHeight + 6);
    // At scale 3 the creature is 603 pixels wide, so the picture is 16 + 603 + 20 + 312 = 951.
    const int width = margin + creature.width + gap + explainLegendWidth;
    const int height = std::max(creature.height, legendHeight) + 2 * margin;
    RgbImage picture(width, height, Rgb{32, 32, 32});
    copyImage(picture, creature, margin, margin);
    // The creature has to be copied in before this, as the overlay dims the pixels it finds. The
    // margin and the gap are both wide enough for the border bars.
    drawExplainOverlay(picture, margin, margin, scale, terms);
    drawExplainLegend(picture, margin + creature.width + gap, margin, terms);
    return picture;
}

}  // namespace codon
