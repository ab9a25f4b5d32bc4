// Scoring a grid of samples again only where it differs from one scored before.
#include "lifevalue/sample_terms.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace codon {

using namespace sampling;

namespace {

// The terms of the mirror groups (p, 0) to (p, 7): for each, the squared doubled counts of
// each creature colour among the four mirror images of (p, q). With n the creature samples of
// a group and e the pairs of them alike, that is 4 (n + 2e), which compares samples rather than
// counting colours, eight groups at once.
void groupTermsOfRow(const SampleGrid& grid, int p, int* terms) {
#if defined(__SSE2__)
    const __m128i ones = _mm_set1_epi16(-1);
    const __m128i zero = _mm_setzero_si128();
    auto counted = [&](__m128i v) {
        const __m128i inRange = _mm_and_si128(_mm_cmpgt_epi16(v, ones),
                                              _mm_cmplt_epi16(v, _mm_set1_epi16(colourSlots)));
        return _mm_and_si128(v, inRange);
    };
    // Element q of the first half and, reversed, element q of the second: columns q and 15 - q.
    auto halves = [&](int row, __m128i& left, __m128i& right) {
        const auto* samples = reinterpret_cast<const __m128i*>(grid[row].data());
        left = counted(_mm_loadu_si128(samples));
        const __m128i high = _mm_loadu_si128(samples + 1);
        right = counted(
            _mm_shuffle_epi32(_mm_shufflehi_epi16(_mm_shufflelo_epi16(high, 0x1B), 0x1B), 0x4E));
    };
    __m128i v[4];
    halves(p, v[0], v[1]);
    halves(15 - p, v[2], v[3]);
    // Masks are -1 where true, so the sums count downwards.
    __m128i creature[4];
    __m128i count = zero;
    for (int k = 0; k < 4; ++k) {
        creature[k] = _mm_xor_si128(_mm_cmpeq_epi16(v[k], zero), ones);
        count = _mm_add_epi16(count, creature[k]);
    }
    __m128i pairs = zero;
    for (int a = 0; a < 4; ++a) {
        for (int b = a + 1; b < 4; ++b) {
            pairs = _mm_add_epi16(pairs, _mm_and_si128(_mm_cmpeq_epi16(v[a], v[b]), creature[a]));
        }
    }
    const __m128i sum = _mm_add_epi16(count, _mm_add_epi16(pairs, pairs));
    alignas(16) std::int16_t lanes[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), _mm_sub_epi16(zero, _mm_slli_epi16(sum, 2)));
    for (int q = 0; q < 8; ++q) terms[q] = lanes[q];
#else
    for (int q = 0; q < 8; ++q) {
        const int c[4] = {countedColour(grid[p][q]), countedColour(grid[p][15 - q]),
                          countedColour(grid[15 - p][q]), countedColour(grid[15 - p][15 - q])};
        int n = 0, e = 0;
        for (int a = 0; a < 4; ++a) {
            if (c[a] == 0) continue;
            ++n;
            for (int b = a + 1; b < 4; ++b) e += c[a] == c[b] ? 1 : 0;
        }
        terms[q] = 4 * (n + 2 * e);
    }
#endif
}

// Bit j set where row i of a and b differ at sample j.
std::uint32_t differingSamples(const SampleGrid& a, const SampleGrid& b, int i) {
#if defined(__SSE2__)
    const auto* x = reinterpret_cast<const __m128i*>(a[i].data());
    const auto* y = reinterpret_cast<const __m128i*>(b[i].data());
    // Each sample's -1 or 0 packed to one byte, whose top bit the mask takes.
    const __m128i same = _mm_packs_epi16(_mm_cmpeq_epi16(_mm_loadu_si128(x), _mm_loadu_si128(y)),
                                         _mm_cmpeq_epi16(_mm_loadu_si128(x + 1), _mm_loadu_si128(y + 1)));
    return ~static_cast<std::uint32_t>(_mm_movemask_epi8(same)) & 0xFFFFu;
#else
    std::uint32_t mask = 0;
    for (int j = 0; j < sampleCount; ++j) {
        if (a[i][j] != b[i][j]) mask |= 1u << j;
    }
    return mask;
#endif
}

}  // namespace

void SampleTerms::setGrid(const SampleGrid& grid) {
    grid_ = grid;
    total_ = 0;
    for (int bi = 0; bi < 4; ++bi) {
        for (int bj = 0; bj < 4; ++bj)
            total_ += blockTerms_[4 * bi + bj] = blockDiversityTerm(grid, bi, bj);
    }
    for (int p = 0; p < 8; ++p) {
        groupTermsOfRow(grid, p, &groupTerms_[8 * p]);
        for (int q = 0; q < 8; ++q) total_ += groupTerms_[8 * p + q];
    }
}

float SampleTerms::rescore(const SampleTerms& from, const SampleGrid& grid) {
    std::array<std::uint32_t, sampleCount> differing{};
    std::uint32_t any = 0;
    for (int i = 0; i < sampleCount; ++i) any |= differing[i] = differingSamples(from.grid_, grid, i);
    if (this != &from) *this = from;
    if (any == 0) return value();
    grid_ = grid;

    // Every term is a small whole number, so the sum is exact in any order.
    for (int bi = 0; bi < 4; ++bi) {
        const std::uint32_t rows = differing[3 * bi] | differing[3 * bi + 1] | differing[3 * bi + 2] |
                                   differing[3 * bi + 3];
        if (rows == 0) continue;
        for (int bj = 0; bj < 4; ++bj) {
            if ((rows >> (3 * bj) & 0xF) == 0) continue;
            int& term = blockTerms_[4 * bi + bj];
            const int now = blockDiversityTerm(grid, bi, bj);
            total_ += now - term;
            term = now;
        }
    }
    // A changed row has its eight mirror groups scored again at once.
    for (int p = 0; p < 8; ++p) {
        if ((differing[p] | differing[15 - p]) == 0) continue;
        int* terms = &groupTerms_[8 * p];
        for (int q = 0; q < 8; ++q) total_ -= terms[q];
        groupTermsOfRow(grid, p, terms);
        for (int q = 0; q < 8; ++q) total_ += terms[q];
    }
    return value();
}

}  // namespace codon
