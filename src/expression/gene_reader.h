// The reading of a DNA text as a template over its sink, so that a sink known at compile time
// (the painting-free scorer's) is called directly and inlined: that halves the cost of a trial
// that does not paint.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "expression/codon_table.h"
#include "expression/direction_table.h"
#include "expression/expression.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace codon {
namespace detail {

// The 0-based index of the nearer resume marker, "CAC" or "TAC", that starts at or after from,
// or npos. One scan finds the nearer of the two, so a long skip costs its own length only,
// even when one kind of marker is absent from the rest of the text. Sixteen places are tried at
// once: a search for "A" and a look around it stops at every fourth letter of a DNA text.
inline std::size_t findResumeMarker(std::string_view dna, std::size_t from) {
    const char* text = dna.data();
    const std::size_t size = dna.size();
    std::size_t at = from;
#if defined(__SSE2__)
    const __m128i c = _mm_set1_epi8('C');
    const __m128i t = _mm_set1_epi8('T');
    const __m128i a = _mm_set1_epi8('A');
    for (; at + 18 <= size; at += 16) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + 1));
        const __m128i third = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + 2));
        const __m128i starts = _mm_or_si128(_mm_cmpeq_epi8(first, c), _mm_cmpeq_epi8(first, t));
        const __m128i rest = _mm_and_si128(_mm_cmpeq_epi8(second, a), _mm_cmpeq_epi8(third, c));
        const auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(starts, rest)));
        if (found != 0) return at + static_cast<std::size_t>(std::countr_zero(found));
    }
#elif defined(__wasm_simd128__)
    // The same search in the browser's SIMD, whose byte loop is otherwise the skip's whole cost.
    const v128_t c = wasm_i8x16_splat('C');
    const v128_t t = wasm_i8x16_splat('T');
    const v128_t a = wasm_i8x16_splat('A');
    for (; at + 18 <= size; at += 16) {
        const v128_t first = wasm_v128_load(text + at);
        const v128_t second = wasm_v128_load(text + at + 1);
        const v128_t third = wasm_v128_load(text + at + 2);
        const v128_t starts = wasm_v128_or(wasm_i8x16_eq(first, c), wasm_i8x16_eq(first, t));
        const v128_t rest = wasm_v128_and(wasm_i8x16_eq(second, a), wasm_i8x16_eq(third, c));
        const auto found = static_cast<unsigned>(wasm_i8x16_bitmask(wasm_v128_and(starts, rest)));
        if (found != 0) return at + static_cast<std::size_t>(std::countr_zero(found));
    }
#endif
    for (; at + 2 < size; ++at) {
        if ((text[at] == 'C' || text[at] == 'T') && text[at + 1] == 'A' && text[at + 2] == 'C') {
            return at;
        }
    }
    return std::string_view::npos;
}

}  // namespace detail

// Where a reading stands at the start of a step (the reading of one codon, or of one skip with
// its stretch), and what it has looked at so far. A reading resumed from a state a reading of
// the same text recorded continues exactly as that reading did.
struct ReadingState {
    std::int32_t readPosition = 1;  // 1-based position of the next codon's first letter
    // The reading so far depended on the letters before this 0-based index and on nothing else;
    // a value past the length means it depended on the length too (it read to the end). A text
    // that agrees with another on its first examinedEnd letters is read alike up to here.
    std::int32_t examinedEnd = 0;
    float penX = 0.0f, penY = 0.0f;
    float branchX = 0.0f, branchY = 0.0f;
    float previousValue = 0.0f;

    bool operator==(const ReadingState&) const = default;
};

// Why readGeneFrom returned.
enum class ReadingEnd {
    finished,  // the text's reading came to its end
    stopped,  // the sink's stopped() said so after a fill
    declined,  // the sink's stepStarting() declined the next step
};

// Sink needs echoCodon, echoSkipped and fill as ExpressionSink has them. A sink may also have
// stopped(): once it returns true after a fill, the reading ends, as when a scorer has seen the
// creature touch its border and nothing later can change the value. A sink may have
// stepStarting(const ReadingState&): it sees the state before every step (a copy, not state
// itself) and returns false to end the reading there, leaving state at that step.
//
// The reading starts from state (a fresh ReadingState reads from the first letter) and leaves it
// where it ended.
template <class Sink>
ReadingEnd readGeneFrom(std::string_view dna, ReadingState& state, Sink& sink) {
    // A 32-bit read position reads every text up to this length to its end without overflow;
    // the program's texts are far shorter (32,767 bytes at most).
    constexpr std::size_t readableLength = std::numeric_limits<std::int32_t>::max() - 8;
    if (dna.size() > readableLength) dna = dna.substr(0, readableLength);
    const auto length = static_cast<std::int32_t>(dna.size());

    std::int32_t readPosition = state.readPosition;
    std::int32_t examinedEnd = state.examinedEnd;
    float penX = state.penX, penY = state.penY;
    float branchX = state.branchX, branchY = state.branchY;
    float previousValue = state.previousValue;
    const auto keep = [&] {
        state.readPosition = readPosition;
        state.examinedEnd = examinedEnd;
        state.penX = penX;
        state.penY = penY;
        state.branchX = branchX;
        state.branchY = branchY;
        state.previousValue = previousValue;
    };
    bool finished = false;
    char codonText[3];

    do {
        if constexpr (requires { sink.stepStarting(state); }) {
            // Made from the registers rather than read back from state just written field by
            // field: a sink that copies it (a recording) would wait on every one of those stores.
            const ReadingState current{readPosition, examinedEnd, penX,         penY,
                                       branchX,      branchY,     previousValue};
            if (!sink.stepStarting(current)) {
                keep();
                return ReadingEnd::declined;
            }
        }
        // Fewer than three letters remain at the end; the padding spaces make the codon fail.
        for (int k = 0; k < 3; ++k) {
            const std::int32_t index = readPosition - 1 + k;
            codonText[k] = index < length ? dna[static_cast<std::size_t>(index)] : ' ';
        }
        // Past the end, the length itself was looked at: the index then exceeds it.
        examinedEnd = readPosition + 2;
        readPosition += 3;
        const std::string_view codon(codonText, 3);
        const int n = codonValue(codon);
        sink.echoCodon(codon);

        if (n == noCodon) {
            finished = true;
        } else if (n == skipCodon) {
            // The search starts right after the skip codon, at any position, so a marker off
            // the codon grid shifts the reading frame.
            const std::size_t marker = detail::findResumeMarker(dna,
                                                                static_cast<std::size_t>(readPosition - 1));
            std::int32_t skipEnd;  // 1-based position of the marker's first letter
            if (marker == std::string_view::npos) {
                // Every letter to the end was searched, and the end itself places the stop.
                skipEnd = length - 2;
                examinedEnd = length + 1;
                finished = true;
            } else {
                skipEnd = static_cast<std::int32_t>(marker) + 1;
                examinedEnd = skipEnd + 2;
            }
            // Without a marker the stretch is the whole rest of the text, possibly empty.
            sink.echoSkipped(dna.substr(static_cast<std::size_t>(readPosition - 1),
                                        static_cast<std::size_t>(skipEnd - readPosition + 3)));
            readPosition = skipEnd + 3;
        } else if (n == 0) {
            penX = 0.0f;
            penY = 0.0f;
        } else {
            const int colour = n % 6 + 1;
            // Values 1, 6, ..., 56 form a chain of their own through the branch point.
            const bool branches = n % 5 == 1;
            if (branches) {
                penX = branchX;
                penY = branchY;
            }
            // Each step is one binary32 operation, so that every machine gets the same corner.
            const Direction& direction = directionTable[n];
            const float valueSum = previousValue + static_cast<float>(n);
            const float stretchedX = direction.cosine * valueSum;
            const float stretchedY = direction.sine * valueSum;
            const float halfX = stretchedX / 2.0f;
            const float halfY = stretchedY / 2.0f;
            const float newX = halfX + penX;
            const float newY = halfY + penY;
            if (branches) {
                branchX = newX;
                branchY = newY;
            }
            sink.fill(PenBox{penX, penY, newX, newY, colour});
            if constexpr (requires { sink.stopped(); }) {
                if (sink.stopped()) {
                    keep();
                    return ReadingEnd::stopped;
                }
            }
            penX = newX;
            penY = newY;
            previousValue = static_cast<float>(n);
        }
    } while (!finished);
    keep();
    return ReadingEnd::finished;
}

// Reads the whole text from its first letter.
template <class Sink>
void readGene(std::string_view dna, Sink& sink) {
    ReadingState state;
    readGeneFrom(dna, state, sink);
}

}  // namespace codon
