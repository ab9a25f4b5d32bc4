// A creature and its life value worked out from the drawing and scoring rules alone, apart from
// the program's code: the codon table by its order, the pen's rectangles, the skip to a resume
// marker, the border ring, the blocks and the mirror groups. The golden files are checked
// against it, so that a golden written from a faulty drawing or score fails.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace codon::testsupport {

// The creature viewport in device pixels: columns 220 to 420, rows 30 to 230.
inline constexpr int viewportLeft = 220;
inline constexpr int viewportTop = 30;
inline constexpr int viewportSide = 201;

// Colour codes 0 to 7 as the eight-colour screen shows them: 1 blue, 2 green, 4 red at full
// intensity, the others their mixtures.
struct HandRgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const HandRgb&) const = default;
};
inline HandRgb paletteColour(int code) {
    return {std::uint8_t(code & 4 ? 255 : 0), std::uint8_t(code & 2 ? 255 : 0),
            std::uint8_t(code & 1 ? 255 : 0)};
}

// The value of a codon: the 64 codons over A, G, T, C in that order, the first letter slowest,
// count up from 0 passing over the skip codons ATT, ATC and ACT (-1); anything else is -2.
inline int handCodonValue(std::string_view codon) {
    constexpr std::string_view letters = "AGTC";
    if (codon.size() != 3) return -2;
    int index = 0;
    for (char letter : codon) {
        const auto at = letters.find(letter);
        if (at == std::string_view::npos) return -2;
        index = index * 4 + static_cast<int>(at);
    }
    constexpr int att = 10, atc = 11, act = 14;
    if (index == att || index == atc || index == act) return -1;
    return index - (index > att) - (index > atc) - (index > act);
}

// The viewport's colour codes, [row][column] from its top-left pixel.
using HandViewport = std::array<std::array<std::uint8_t, viewportSide>, viewportSide>;

// The drawing of a DNA text: each drawing codon n fills the rectangle from the pen to the pen
// moved by the mean of n and the previous value along n * 6 degrees (3.1415 for pi), in colour
// n mod 6 + 1; n mod 5 = 1 starts and ends at the branch point; 0 takes the pen home; a skip
// codon skips to just after the nearer of CAC and TAC. World (x, y) is device (x + 320, 130 - y),
// rounded half to even, and the rectangles are clipped to the viewport.
inline HandViewport handDrawnCreature(std::string_view dna) {
    HandViewport pixels{};
    float penX = 0, penY = 0, branchX = 0, branchY = 0, previous = 0;
    std::size_t read = 0;  // 0-based position of the next codon
    const auto device = [](float world) { return static_cast<int>(std::nearbyint(world)); };
    for (;;) {
        const std::string_view codon = read < dna.size() ? dna.substr(read, 3) : std::string_view();
        read += 3;
        const int n = handCodonValue(codon);
        if (n == -2) break;
        if (n == -1) {
            const auto cac = dna.find("CAC", read);
            const auto tac = dna.find("TAC", read);
            if (cac == std::string_view::npos && tac == std::string_view::npos) break;
            read = std::min(cac, tac) + 3;
            continue;
        }
        if (n == 0) {
            penX = penY = 0;
            continue;
        }
        if (n % 5 == 1) {
            penX = branchX;
            penY = branchY;
        }
        const float angle = static_cast<float>(n) * 3.1415f / 30.0f;
        const float length = (previous + static_cast<float>(n)) / 2.0f;
        const float newX = std::cos(angle) * length + penX;
        const float newY = std::sin(angle) * length + penY;
        if (n % 5 == 1) {
            branchX = newX;
            branchY = newY;
        }
        const int x0 = device(penX + 320.0f), x1 = device(newX + 320.0f);
        const int y0 = device(130.0f - penY), y1 = device(130.0f - newY);
        const int left = std::max(std::min(x0, x1), viewportLeft);
        const int right = std::min(std::max(x0, x1), viewportLeft + viewportSide - 1);
        const int top = std::max(std::min(y0, y1), viewportTop);
        const int bottom = std::min(std::max(y0, y1), viewportTop + viewportSide - 1);
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                pixels[y - viewportTop][x - viewportLeft] = static_cast<std::uint8_t>(n % 6 + 1);
            }
        }
        penX = newX;
        penY = newY;
        previous = static_cast<float>(n);
    }
    return pixels;
}

// The colour at a whole world point of the viewport.
inline int handColourAt(const HandViewport& pixels, int x, int y) { return pixels[100 - y][x + 100]; }

// The life value of a drawing: 0 when anything lies on the viewport's outermost ring; otherwise
// the 16 blocks of 4 x 4 samples (a block every 3 samples) each add 256 less the sum of their
// colour counts squared, and the 64 mirror groups each add the sum of twice their coloured
// counts squared. The samples lie at world (12 i - 90, 12 j - 90).
inline int handLifeValue(const HandViewport& pixels) {
    for (int k = -100; k <= 100; ++k) {
        if (handColourAt(pixels, k, 100) || handColourAt(pixels, k, -100) ||
            handColourAt(pixels, -100, k) || handColourAt(pixels, 100, k)) {
            return 0;
        }
    }
    std::array<std::array<int, 16>, 16> samples{};
    for (int i = 0; i < 16; ++i) {
        for (int j = 0; j < 16; ++j) samples[i][j] = handColourAt(pixels, 12 * i - 90, 12 * j - 90);
    }
    int total = 0;
    for (int bi = 0; bi < 4; ++bi) {
        for (int bj = 0; bj < 4; ++bj) {
            std::array<int, 7> counts{};
            for (int l = 0; l < 4; ++l) {
                for (int m = 0; m < 4; ++m) ++counts[samples[3 * bi + l][3 * bj + m]];
            }
            int squares = 0;
            for (int count : counts) squares += count * count;
            total += 256 - squares;
        }
    }
    for (int p = 0; p < 8; ++p) {
        for (int q = 0; q < 8; ++q) {
            std::array<int, 7> counts{};
            for (int colour :
                 {samples[p][q], samples[15 - p][q], samples[p][15 - q], samples[15 - p][15 - q]}) {
                ++counts[colour];
            }
            for (int colour = 1; colour <= 6; ++colour) total += 4 * counts[colour] * counts[colour];
        }
    }
    return total;
}

}  // namespace codon::testsupport
