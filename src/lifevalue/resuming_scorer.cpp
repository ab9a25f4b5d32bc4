// Recording a reference's reading, resuming mutants from it, and taking an accepted mutant's
// reading over as the new reference's.
#include "lifevalue/resuming_scorer.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

#include "expression/expression.h"
#include "genefile/gene_record.h"

namespace codon {

using namespace sampling;
namespace {

// The number of leading bytes two texts share, sixteen at a time: a trial compares the
// reference with its mutant up to the change, which is half the text on average.
std::size_t commonPrefix(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.data() + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.data() + i));
        const auto same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
        if (same != 0xFFFFu) return i + static_cast<std::size_t>(std::countr_one(same));
    }
#elif defined(__wasm_simd128__)
    // The browser's SIMD: a byte loop there costs a long gene's trial most of its time.
    for (; i + 16 <= n; i += 16) {
        const v128_t same = wasm_i8x16_eq(wasm_v128_load(a.data() + i), wasm_v128_load(b.data() + i));
        const auto bits = static_cast<unsigned>(wasm_i8x16_bitmask(same));
        if (bits != 0xFFFFu) return i + static_cast<std::size_t>(std::countr_one(bits));
    }
#endif
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

// The number of trailing bytes two texts share.
std::size_t commonSuffix(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    const char* aEnd = a.data() + a.size();
    const char* bEnd = b.data() + b.size();
    std::size_t k = 0;
#if defined(__SSE2__)
    for (; k + 16 <= n; k += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aEnd - k - 16));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bEnd - k - 16));
        const auto same = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
        // Bit 15 is the last byte of the sixteen.
        if (same != 0xFFFFu) return k + static_cast<std::size_t>(std::countl_one(same));
    }
#elif defined(__wasm_simd128__)
    for (; k + 16 <= n; k += 16) {
        const v128_t same = wasm_i8x16_eq(wasm_v128_load(aEnd - k - 16), wasm_v128_load(bEnd - k - 16));
        const auto bits = static_cast<std::uint16_t>(wasm_i8x16_bitmask(same));
        if (bits != 0xFFFFu) return k + static_cast<std::size_t>(std::countl_one(bits));
    }
#endif
    while (k < n && aEnd[-1 - static_cast<std::ptrdiff_t>(k)] == bEnd[-1 - static_cast<std::ptrdiff_t>(k)])
        ++k;
    return k;
}

// The bits of a single, through memcpy: the browser build's library has no std::bit_cast.
std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The same pen, branch point and previous value, bit for bit.
bool samePen(const ReadingState& a, const ReadingState& b) {
    return bitsOf(a.penX) == bitsOf(b.penX) && bitsOf(a.penY) == bitsOf(b.penY) &&
           bitsOf(a.branchX) == bitsOf(b.branchX) && bitsOf(a.branchY) == bitsOf(b.branchY) &&
           bitsOf(a.previousValue) == bitsOf(b.previousValue);
}

// Paints the samples of span with colour: a row of samples is two registers, so each row takes
// one masked write however wide the span.
inline void paintSpan(SampleGrid& grid, const SampleSpan& span, std::uint8_t colour) {
#if defined(__SSE2__)
    static_assert(sizeof(grid[0]) == 32, "a row of samples is two registers");
    const __m128i low = _mm_set1_epi16(static_cast<short>(span.jLow - 1));
    const __m128i high = _mm_set1_epi16(static_cast<short>(span.jHigh + 1));
    const __m128i lanesA = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
    const __m128i lanesB = _mm_setr_epi16(8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i maskA = _mm_and_si128(_mm_cmpgt_epi16(lanesA, low), _mm_cmplt_epi16(lanesA, high));
    const __m128i maskB = _mm_and_si128(_mm_cmpgt_epi16(lanesB, low), _mm_cmplt_epi16(lanesB, high));
    const __m128i value = _mm_set1_epi16(colour);
    const __m128i paintA = _mm_and_si128(maskA, value);
    const __m128i paintB = _mm_and_si128(maskB, value);
    for (int i = span.iLow; i <= span.iHigh; ++i) {
        auto* row = reinterpret_cast<__m128i*>(grid[i].data());
        _mm_storeu_si128(row, _mm_or_si128(_mm_andnot_si128(maskA, _mm_loadu_si128(row)), paintA));
        _mm_storeu_si128(row + 1, _mm_or_si128(_mm_andnot_si128(maskB, _mm_loadu_si128(row + 1)), paintB));
    }
#else
    for (int i = span.iLow; i <= span.iHigh; ++i) {
        for (int j = span.jLow; j <= span.jHigh; ++j) grid[i][j] = colour;
    }
#endif
}

// Samples the creature as the painting-free scorer does, records every step and the samples
// it paints, and, when following a reference's reading, declines the step at which its own
// reading is back in step with the reference's.
class RecordingSink {
public:
    RecordingSink(SampleGrid& grid, std::vector<ReadingState>& steps, std::vector<SampleWrite>& writes,
                  std::int32_t firstStep)
        : grid_(grid), steps_(steps), writes_(writes), firstStep_(firstStep) {}

    // From the mutant's letter tailStart on, its text is the reference's shifted by
    // lengthChange; the reference's steps from cursor on are the candidates to meet.
    void follow(const std::vector<ReadingState>& referenceSteps, std::size_t cursor, std::int32_t tailStart,
                std::int32_t lengthChange) {
        reference_ = &referenceSteps;
        cursor_ = cursor;
        tailStart_ = tailStart;
        lengthChange_ = lengthChange;
    }

    void echoCodon(std::string_view) {}
    void echoSkipped(std::string_view) {}

    bool stepStarting(const ReadingState& state) {
        // What a reading does from a step depends only on the state and on the letters from
        // its read position on, with the length counted from there.
        if (reference_ != nullptr && state.readPosition - 1 >= tailStart_) {
            const std::int32_t target = state.readPosition - lengthChange_;
            const std::vector<ReadingState>& steps = *reference_;
            while (cursor_ < steps.size() && steps[cursor_].readPosition < target) ++cursor_;
            if (cursor_ < steps.size() && steps[cursor_].readPosition == target &&
                samePen(state, steps[cursor_])) {
                rejoined_ = static_cast<std::int32_t>(cursor_);
                return false;
            }
        }
        steps_.push_back(state);
        return true;
    }

    void fill(const PenBox& box) {
        DeviceRect rect;
        if (!clipToCreatureViewport(box, rect)) return;
        if (touchesCreatureBorder(rect, box.colour)) {
            touched_ = true;
            return;
        }
        const SampleSpan span = samplesUnder(rect);
        const auto colour = static_cast<std::uint8_t>(countedColour(box.colour));
        if (span.iLow > span.iHigh || span.jLow > span.jHigh) return;
        paintSpan(grid_, span, colour);
        const std::int32_t step = firstStep_ + static_cast<std::int32_t>(steps_.size()) - 1;
        writes_.push_back({step, static_cast<std::uint8_t>(span.iLow),
                           static_cast<std::uint8_t>(span.iHigh), static_cast<std::uint8_t>(span.jLow),
                           static_cast<std::uint8_t>(span.jHigh), colour});
    }
    bool stopped() const { return touched_; }
    bool touched() const { return touched_; }
    std::int32_t rejoined() const { return rejoined_; }

private:
    SampleGrid& grid_;
    std::vector<ReadingState>& steps_;
    std::vector<SampleWrite>& writes_;
    std::int32_t firstStep_;
    const std::vector<ReadingState>* reference_ = nullptr;
    std::size_t cursor_ = 0;
    std::int32_t tailStart_ = 0;
    std::int32_t lengthChange_ = 0;
    std::int32_t rejoined_ = -1;
    bool touched_ = false;
};

// The samples after the writes from index w on that come before step.
void applyWritesBefore(const std::vector<SampleWrite>& writes, std::size_t& w, std::int32_t step,
                       SampleGrid& grid) {
    for (; w < writes.size() && writes[w].step < step; ++w) {
        const SampleWrite& write = writes[w];
        paintSpan(grid, SampleSpan{write.iLow, write.iHigh, write.jLow, write.jHigh}, write.colour);
    }
}

// Snapshots at steps first, first + spacing, ... before end, appended to out: grid holds the
// samples at step from, and the writes from index w on are the later ones.
void snapshotsAlong(const std::vector<SampleWrite>& writes, std::size_t w, SampleGrid grid,
                    std::int32_t from, std::int32_t first, std::int32_t end,
                    std::vector<SampleSnapshot>& out) {
    applyWritesBefore(writes, w, from, grid);
    for (std::int32_t step = first; step < end; step += RecordedReading::snapshotSpacing) {
        applyWritesBefore(writes, w, step, grid);
        out.push_back({step, w, std::make_unique<SampleGrid>(grid)});
    }
}

// Replaces the elements from..to of v with count elements from first, moving the rest once.
// When to lies before from, the elements to..from are repeated after the new ones instead: a
// reading that rejoins an earlier step of the reference reads that stretch a second time.
template <class T>
void replaceRange(std::vector<T>& v, std::size_t from, std::size_t to, const std::vector<T>& with) {
    if (to < from) {
        std::vector<T> inserted(with);
        inserted.insert(inserted.end(), v.begin() + static_cast<std::ptrdiff_t>(to),
                        v.begin() + static_cast<std::ptrdiff_t>(from));
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(from), inserted.begin(), inserted.end());
        return;
    }
    const std::size_t removed = to - from;
    if (with.size() > removed) {
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(to), with.size() - removed, T{});
    } else {
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(from + with.size()),
                v.begin() + static_cast<std::ptrdiff_t>(to));
    }
    std::copy(with.begin(), with.end(), v.begin() + static_cast<std::ptrdiff_t>(from));
}

}  // namespace

std::size_t RecordedReading::firstWriteOf(std::int32_t step) const {
    return static_cast<std::size_t>(
        std::lower_bound(writes.begin(), writes.end(), step,
                         [](const SampleWrite& w, std::int32_t s) { return w.step < s; }) -
        writes.begin());
}

std::size_t RecordedReading::snapshotBefore(std::int32_t step) const {
    const auto after = std::upper_bound(snapshots.begin(), snapshots.end(), step,
                                        [](std::int32_t s, const SampleSnapshot& snapshot) {
                                            return s < snapshot.step;
                                        });
    return static_cast<std::size_t>(after - snapshots.begin()) - 1;
}

SampleGrid RecordedReading::gridAt(std::int32_t step) const {
    const SampleSnapshot& snapshot = snapshots[snapshotBefore(step)];
    SampleGrid grid = *snapshot.grid;
    std::size_t w = snapshot.write;
    applyWritesBefore(writes, w, step, grid);
    return grid;
}

void RecordedReading::findLastWriters() {
    lastWriter.fill(-1);
    for (const SampleWrite& write : writes) {
        write.forEachSample([this, &write](int i, int j) {
            lastWriter[static_cast<std::size_t>(i * sampleCount + j)] = static_cast<std::int16_t>(
                write.step);
        });
    }
}

bool sameReading(const RecordedReading& a, const RecordedReading& b) {
    const auto snapshotsHold = [](const RecordedReading& r) {
        if (r.snapshots.empty() || r.snapshots.front().step != 0) return false;
        SampleGrid grid{};
        std::size_t w = 0;
        for (std::size_t n = 0; n < r.snapshots.size(); ++n) {
            const SampleSnapshot& snapshot = r.snapshots[n];
            if (n > 0 && snapshot.step <= r.snapshots[n - 1].step) return false;
            if (snapshot.step >= static_cast<std::int32_t>(r.steps.size())) return false;
            if (snapshot.write != r.firstWriteOf(snapshot.step)) return false;
            applyWritesBefore(r.writes, w, snapshot.step, grid);
            if (grid != *snapshot.grid) return false;
        }
        return true;
    };
    return a.steps == b.steps && a.writes == b.writes && a.finalGrid == b.finalGrid &&
           a.lastWriter == b.lastWriter && a.touchedBorder == b.touchedBorder &&
           a.examinedEnd == b.examinedEnd && a.lifeValue == b.lifeValue && snapshotsHold(a) &&
           snapshotsHold(b);
}

bool recordingInOrder(const RecordedReading& r) {
    const auto stepCount = static_cast<std::int32_t>(r.steps.size());
    if (stepCount == 0) return false;
    for (std::size_t n = 1; n < r.steps.size(); ++n) {
        if (r.steps[n].examinedEnd < r.steps[n - 1].examinedEnd) return false;
        if (r.steps[n].readPosition < r.steps[n - 1].readPosition) return false;
    }
    for (std::size_t w = 0; w < r.writes.size(); ++w) {
        const SampleWrite& write = r.writes[w];
        if (write.step < 0 || write.step >= stepCount) return false;
        if (w > 0 && write.step < r.writes[w - 1].step) return false;
        if (write.iLow > write.iHigh || write.iHigh >= sampleCount) return false;
        if (write.jLow > write.jHigh || write.jHigh >= sampleCount) return false;
    }
    if (r.snapshots.empty() || r.snapshots.front().step != 0) return false;
    for (std::size_t n = 0; n < r.snapshots.size(); ++n) {
        const SampleSnapshot& snapshot = r.snapshots[n];
        if (!snapshot.grid || snapshot.step >= stepCount) return false;
        if (n > 0 && snapshot.step <= r.snapshots[n - 1].step) return false;
        if (snapshot.write != r.firstWriteOf(snapshot.step)) return false;
    }
    return std::all_of(r.lastWriter.begin(), r.lastWriter.end(),
                       [stepCount](std::int16_t writer) { return writer >= -1 && writer < stepCount; });
}

float ResumingScorer::setReference(std::string_view dna) {
    RecordedReading& r = reference_;
    referenceDna_.assign(dna);
    referenceDnaKept_ = true;
    referenceLength_ = static_cast<std::int32_t>(dna.size());
    hasReference_ = true;
    fromScratch_ = dna.size() > maxTextLength;
    if (fromScratch_) {
        lastOutcome_ = Outcome::readToItsEnd;
        r.lifeValue = lifeValueWithoutPainting(dna);
        return r.lifeValue;
    }
    r.steps.clear();
    r.writes.clear();
    r.snapshots.clear();
    SampleGrid grid{};
    RecordingSink sink(grid, r.steps, r.writes, 0);
    ReadingState state;
    readGeneFrom(dna, state, sink);
    r.touchedBorder = sink.touched();
    r.examinedEnd = state.examinedEnd;
    snapshotsAlong(r.writes, 0, SampleGrid{}, 0, 0, static_cast<std::int32_t>(r.steps.size()), r.snapshots);
    r.finalGrid = grid;
    r.findLastWriters();
    referenceTerms_.setGrid(r.finalGrid);
    r.lifeValue = r.touchedBorder ? 0.0f : referenceTerms_.value();
    return r.lifeValue;
}

float ResumingScorer::score(std::string_view mutant) {
    // After a mutant accepted by its edit the text is not kept; comparing with a stale one
    // would score wrongly.
    if (!referenceDnaKept_) {
        // A caller's mistake, never a user's. The page builds this file without exceptions, so
        // there it ends the program with the same words.
#if defined(__cpp_exceptions)
        throw std::logic_error("a mutant of a reference taken over by its edit is scored by its edit");
#else
        std::fputs("a mutant of a reference taken over by its edit is scored by its edit\n", stderr);
        std::abort();
#endif
    }
    lastScoredByEdit_ = false;
    const std::string_view reference = referenceDna_;
    if (fromScratch_ || mutant.size() > maxTextLength) return scoreFrom(mutant, 0, 0);
    const auto change = static_cast<std::int32_t>(commonPrefix(reference, mutant));
    const auto tailStart = static_cast<std::int32_t>(mutant.size() - commonSuffix(reference, mutant));
    return scoreFrom(mutant, change, tailStart);
}

float ResumingScorer::score(std::string_view mutant, std::size_t sharedStart, std::size_t sharedEnd) {
    // A reading resumed earlier than it could be, or followed longer before it meets the
    // reference, reads the same steps: shorter shared parts change the work, not the value.
    lastScoredByEdit_ = true;
    return scoreFrom(mutant, static_cast<std::int32_t>(sharedStart),
                     static_cast<std::int32_t>(mutant.size() - sharedEnd));
}

float ResumingScorer::scoreFrom(std::string_view mutant, std::int32_t change, std::int32_t tailStart) {
    const RecordedReading& r = reference_;
    mutantSteps_.clear();
    mutantWrites_.clear();
    rejoinStep_ = -1;
    mutantTermsKept_ = false;
    if (fromScratch_ || mutant.size() > maxTextLength) {
        lastOutcome_ = Outcome::readToItsEnd;
        mutantValue_ = lifeValueWithoutPainting(mutant);
        return mutantValue_;
    }

    // Every step of the reference that looked only before the first change is the mutant's too.
    if (r.examinedEnd <= change) {
        lastOutcome_ = Outcome::readBeforeChange;
        mutantValue_ = r.lifeValue;
        return mutantValue_;
    }

    // The last safe step: examinedEnd only grows along a reading.
    const auto safe = std::upper_bound(r.steps.begin(), r.steps.end(), change,
                                       [](std::int32_t c, const ReadingState& s) {
                                           return c < s.examinedEnd;
                                       });
    resumeStep_ = static_cast<std::int32_t>(safe - r.steps.begin()) - 1;
    SampleGrid grid = r.gridAt(resumeStep_);

    // The shared tail: the mutant's letters from tailStart on are the reference's from
    // tailStart - lengthChange on.
    lengthChange_ = static_cast<std::int32_t>(mutant.size()) - referenceLength_;
    const std::int32_t firstTarget = tailStart + 1 - lengthChange_;
    const auto cursor = std::lower_bound(r.steps.begin(), r.steps.end(), firstTarget,
                                         [](const ReadingState& s, std::int32_t t) {
                                             return s.readPosition < t;
                                         }) -
                        r.steps.begin();

    RecordingSink sink(grid, mutantSteps_, mutantWrites_, resumeStep_);
    sink.follow(r.steps, static_cast<std::size_t>(cursor), tailStart, lengthChange_);
    mutantEnd_ = r.steps[static_cast<std::size_t>(resumeStep_)];
    const ReadingEnd end = readGeneFrom(mutant, mutantEnd_, sink);
    mutantTouched_ = sink.touched();
    mutantGrid_ = grid;

    if (end == ReadingEnd::declined) {
        // From the meeting step on, the mutant paints what the reference painted there.
        lastOutcome_ = Outcome::rejoined;
        rejoinStep_ = sink.rejoined();
        const auto meeting = static_cast<std::int16_t>(rejoinStep_);
        for (int i = 0; i < sampleCount; ++i) {
            const std::int16_t* lastWriter = &r.lastWriter[static_cast<std::size_t>(i * sampleCount)];
            for (int j = 0; j < sampleCount; ++j) {
                grid[i][j] = lastWriter[j] >= meeting ? r.finalGrid[i][j] : grid[i][j];
            }
        }
        mutantFinal_ = grid;
        mutantValue_ = valueOf(r.touchedBorder, grid);
        return mutantValue_;
    }
    lastOutcome_ = Outcome::readToItsEnd;
    mutantFinal_ = grid;
    mutantValue_ = valueOf(mutantTouched_, grid);
    return mutantValue_;
}

float ResumingScorer::valueOf(bool touchedBorder, const SampleGrid& grid) {
    if (touchedBorder) return 0.0f;
    // Most mutants end with the reference's samples or differ in a few of them, and only the
    // blocks and mirror groups that hold those are scored again. The terms are kept, for the
    // mutant's acceptance.
    mutantTermsKept_ = true;
    return mutantTerms_.rescore(referenceTerms_, grid);
}

void ResumingScorer::snapshotMutantSteps(const SampleGrid& resumeGrid, std::size_t at) {
    RecordedReading& r = reference_;
    const std::int32_t from = resumeStep_;
    const auto end = from + static_cast<std::int32_t>(mutantSteps_.size());
    // A snapshot at the resume step itself only when the last one is far behind.
    const std::int32_t previous = r.snapshots[at - 1].step;
    const std::int32_t first = from - previous >= RecordedReading::snapshotSpacing
                                   ? from
                                   : previous + RecordedReading::snapshotSpacing;
    std::vector<SampleSnapshot> added;
    snapshotsAlong(r.writes, r.firstWriteOf(from), resumeGrid, from, first, end, added);
    r.snapshots.insert(r.snapshots.begin() + static_cast<std::ptrdiff_t>(at),
                       std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
}

std::array<std::int16_t, sampleCount * sampleCount> ResumingScorer::splicedLastWriters(
    std::int32_t j, std::int32_t k, std::int32_t shift, bool rejoined) const {
    const RecordedReading& r = reference_;
    auto lastWriter = r.lastWriter;
    // A sample last painted by a reference step from the meeting on keeps that step, renumbered;
    // one last painted by a replaced step takes the mutant's last paint of it, or else the
    // reference's last paint before the resume step.
    std::array<bool, sampleCount * sampleCount> unknown{};
    int unknownCount = 0;
    for (int s = 0; s < sampleCount * sampleCount; ++s) {
        const std::int32_t writer = lastWriter[s];
        if (rejoined && writer >= k) {
            lastWriter[s] = static_cast<std::int16_t>(writer + shift);
        } else if (writer >= j) {
            unknown[s] = true;
            ++unknownCount;
        }
    }
    for (const SampleWrite& write : mutantWrites_) {
        write.forEachSample([&](int i, int jj) {
            const int s = i * sampleCount + jj;
            if (rejoined && r.lastWriter[s] >= k) return;
            lastWriter[s] = static_cast<std::int16_t>(write.step);
            if (unknown[s]) {
                unknown[s] = false;
                --unknownCount;
            }
        });
    }
    for (std::size_t w = r.firstWriteOf(j); unknownCount > 0 && w-- > 0;) {
        r.writes[w].forEachSample([&](int i, int jj) {
            const int s = i * sampleCount + jj;
            if (unknown[s]) {
                unknown[s] = false;
                --unknownCount;
                lastWriter[s] = static_cast<std::int16_t>(r.writes[w].step);
            }
        });
    }
    // What no step painted stays unpainted.
    for (int s = 0; unknownCount > 0 && s < sampleCount * sampleCount; ++s) {
        if (unknown[s]) {
            lastWriter[s] = -1;
            --unknownCount;
        }
    }
    return lastWriter;
}

void ResumingScorer::spliceLastScored() {
    RecordedReading& r = reference_;
    const std::int32_t j = resumeStep_;
    const bool rejoined = rejoinStep_ >= 0;
    const std::int32_t k = rejoined ? rejoinStep_ : static_cast<std::int32_t>(r.steps.size());
    // Meeting a reference step k before the resume step j (a duplication read again from an
    // earlier step) makes the reference's steps k..j come twice: once where they were and once,
    // renumbered, after the mutant's own steps.
    const bool repeats = k < j;
    lastAcceptance_ = repeats ? Acceptance::splicedRepeating : Acceptance::spliced;
    const auto m = static_cast<std::int32_t>(mutantSteps_.size());
    const std::int32_t shift = j + m - k;
    // The mutant resumed at a step of the recording and, if it met the reference again, met it
    // at one; its own steps and writes are numbered from the resume step on.
    assert(j >= 0 && j < static_cast<std::int32_t>(r.steps.size()));
    assert(k >= 0 && k <= static_cast<std::int32_t>(r.steps.size()));
    assert(mutantWrites_.empty() || (mutantWrites_.front().step >= j && mutantWrites_.back().step < j + m));
#ifndef NDEBUG
    const std::size_t stepsBefore = r.steps.size();
#endif
    const std::size_t wj = r.firstWriteOf(j);
    const std::size_t wk = r.firstWriteOf(k);
    const SampleGrid resumeGrid = r.gridAt(j);
    const auto lastWriters = splicedLastWriters(j, k, shift, rejoined);

    // Later snapshots of the reference hold its samples; where the mutant's samples differ at
    // the meeting, they keep the mutant's until the reference paints them again.
    // Snapshots up to the resume step stay, those of the replaced steps go, and those of the
    // reference's steps from the meeting on move with them.
    const std::size_t firstReplaced = r.snapshotBefore(j) + 1;
    std::size_t firstTail = r.snapshots.size();
    if (rejoined) {
        const auto atOrAfterMeeting = std::lower_bound(r.snapshots.begin(), r.snapshots.end(), k,
                                                       [](const SampleSnapshot& snapshot, std::int32_t s) {
                                                           return snapshot.step < s;
                                                       });
        const auto meetingIndex = static_cast<std::size_t>(atOrAfterMeeting - r.snapshots.begin());
        if (repeats) {
            // The snapshots of the repeated stretch stay where they are and come again, as
            // copies, at the head of the tail that moves.
            std::vector<SampleSnapshot> copies;
            for (std::size_t n = meetingIndex; n < firstReplaced; ++n) {
                const SampleSnapshot& snapshot = r.snapshots[n];
                copies.push_back(
                    {snapshot.step, snapshot.write, std::make_unique<SampleGrid>(*snapshot.grid)});
            }
            // No step of the reference is replaced: every snapshot from the resume step on
            // belongs to the tail already.
            r.snapshots.insert(r.snapshots.begin() + static_cast<std::ptrdiff_t>(firstReplaced),
                               std::make_move_iterator(copies.begin()),
                               std::make_move_iterator(copies.end()));
            firstTail = firstReplaced;
        } else {
            firstTail = std::max(firstReplaced, meetingIndex);
        }
    }
    if (rejoined) {
        const SampleGrid atMeeting = r.gridAt(k);
        // Few samples differ, if any: they are listed, and each leaves the list once the
        // reference paints it.
        std::array<bool, sampleCount * sampleCount> pending{};
        std::vector<int>& differing = differing_;
        differing.clear();
        for (int s = 0; s < sampleCount * sampleCount; ++s) {
            if (atMeeting[s / sampleCount][s % sampleCount] !=
                mutantGrid_[s / sampleCount][s % sampleCount]) {
                pending[s] = true;
                differing.push_back(s);
            }
        }
        std::size_t w = wk;
        for (std::size_t n = firstTail; !differing.empty() && n < r.snapshots.size(); ++n) {
            SampleSnapshot& snapshot = r.snapshots[n];
            for (; w < snapshot.write; ++w) {
                r.writes[w].forEachSample(
                    [&pending](int i, int j) { pending[i * sampleCount + j] = false; });
            }
            std::erase_if(differing, [&pending](int s) { return !pending[s]; });
            for (const int s : differing) {
                (*snapshot.grid)[s / sampleCount][s % sampleCount] =
                    mutantGrid_[s / sampleCount][s % sampleCount];
            }
        }
    }

    replaceRange(r.steps, static_cast<std::size_t>(j), static_cast<std::size_t>(k), mutantSteps_);
    replaceRange(r.writes, wj, wk, mutantWrites_);
    if (rejoined) {
        // The reference's later steps, at the mutant's positions and step numbers.
        if (lengthChange_ != 0) {
            for (std::size_t n = static_cast<std::size_t>(j + m); n < r.steps.size(); ++n) {
                r.steps[n].readPosition += lengthChange_;
                r.steps[n].examinedEnd += lengthChange_;
            }
        }
        if (shift != 0) {
            for (std::size_t w = wj + mutantWrites_.size(); w < r.writes.size(); ++w) {
                r.writes[w].step += shift;
            }
        }
        const auto writeShift = static_cast<std::ptrdiff_t>(mutantWrites_.size()) -
                                static_cast<std::ptrdiff_t>(wk - wj);
        for (std::size_t n = firstTail; n < r.snapshots.size(); ++n) {
            r.snapshots[n].step += shift;
            r.snapshots[n].write = static_cast<std::size_t>(
                static_cast<std::ptrdiff_t>(r.snapshots[n].write) + writeShift);
        }
        r.examinedEnd += lengthChange_;
    } else {
        r.touchedBorder = mutantTouched_;
        r.examinedEnd = mutantEnd_.examinedEnd;
    }
    // The steps from j to k gave way to the mutant's m (or, met before j, came again after them).
    assert(static_cast<std::int64_t>(r.steps.size()) == static_cast<std::int64_t>(stepsBefore) + m + j - k);
    assert(firstTail >= firstReplaced && firstReplaced >= 1);
    // A mutant that read no step of its own met the reference where a kept snapshot already
    // lies; that one holds the same samples.
    if (firstTail < r.snapshots.size() &&
        r.snapshots[firstTail].step == r.snapshots[firstReplaced - 1].step) {
        ++firstTail;
    }
    // The mutant's own steps get snapshots of their own.
    r.snapshots.erase(r.snapshots.begin() + static_cast<std::ptrdiff_t>(firstReplaced),
                      r.snapshots.begin() + static_cast<std::ptrdiff_t>(firstTail));
    snapshotMutantSteps(resumeGrid, firstReplaced);

    r.finalGrid = mutantFinal_;
    if (mutantTermsKept_) {
        std::swap(referenceTerms_, mutantTerms_);
    } else {
        referenceTerms_.setGrid(r.finalGrid);
    }
    r.lastWriter = lastWriters;
    r.lifeValue = mutantValue_;
    assert(recordingInOrder(r));
}

void ResumingScorer::acceptLastScored(std::string_view dna) {
    // A reading that never reached the change is the new text's reading as it stands.
    if (fromScratch_ || dna.size() > maxTextLength) {
        setReference(dna);
        lastAcceptance_ = Acceptance::recordedAfresh;
        return;
    }
    lastAcceptance_ = Acceptance::readingUnchanged;
    if (lastOutcome_ != Outcome::readBeforeChange) spliceLastScored();
    // A mutant scored by its edit needs no text, and its successors are scored so too.
    referenceDnaKept_ = !lastScoredByEdit_;
    if (referenceDnaKept_) referenceDna_.assign(dna);
    referenceLength_ = static_cast<std::int32_t>(dna.size());
}

}  // namespace codon
