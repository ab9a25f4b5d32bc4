// Recording a reference's reading, resuming mutants from it, and taking an accepted mutant's
// reading over as the new reference's.
#include "batch/resuming_scorer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "expression/expression.h"

namespace codon {
namespace {

// The number of leading bytes two texts share, a word at a time: a trial compares the
// reference with its mutant up to the change, which is half the text on average.
std::size_t commonPrefix(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= n; i += 8) {
            std::uint64_t x, y;
            std::memcpy(&x, a.data() + i, 8);
            std::memcpy(&y, b.data() + i, 8);
            if (x != y) return i + static_cast<std::size_t>(std::countr_zero(x ^ y)) / 8;
        }
    }
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

// The number of trailing bytes two texts share.
std::size_t commonSuffix(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    const char* aEnd = a.data() + a.size();
    const char* bEnd = b.data() + b.size();
    std::size_t k = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; k + 8 <= n; k += 8) {
            std::uint64_t x, y;
            std::memcpy(&x, aEnd - k - 8, 8);
            std::memcpy(&y, bEnd - k - 8, 8);
            // The last byte of the text is the word's most significant.
            if (x != y) return k + static_cast<std::size_t>(std::countl_zero(x ^ y)) / 8;
        }
    }
    while (k < n && aEnd[-1 - static_cast<std::ptrdiff_t>(k)] == bEnd[-1 - static_cast<std::ptrdiff_t>(k)]) ++k;
    return k;
}

// The same pen, branch point and previous value, bit for bit.
bool samePen(const ReadingState& a, const ReadingState& b) {
    return std::bit_cast<std::uint32_t>(a.penX) == std::bit_cast<std::uint32_t>(b.penX) &&
           std::bit_cast<std::uint32_t>(a.penY) == std::bit_cast<std::uint32_t>(b.penY) &&
           std::bit_cast<std::uint32_t>(a.branchX) == std::bit_cast<std::uint32_t>(b.branchX) &&
           std::bit_cast<std::uint32_t>(a.branchY) == std::bit_cast<std::uint32_t>(b.branchY) &&
           std::bit_cast<std::uint32_t>(a.previousValue) ==
               std::bit_cast<std::uint32_t>(b.previousValue);
}

// Samples the creature as the painting-free scorer does, records every step and every sample
// it paints, and, when following a reference's reading, declines the step at which its own
// reading is back in step with the reference's.
class RecordingSink {
public:
    RecordingSink(SampleGrid& grid, std::vector<ReadingState>& steps,
                  std::vector<SampleWrite>& writes, std::int32_t firstStep)
        : grid_(grid), steps_(steps), writes_(writes), firstStep_(firstStep) {}

    // From the mutant's letter tailStart on, its text is the reference's shifted by
    // lengthChange; the reference's steps from cursor on are the candidates to meet.
    void follow(const std::vector<ReadingState>& referenceSteps, std::size_t cursor,
                std::int32_t tailStart, std::int32_t lengthChange) {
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
        const std::int32_t step = firstStep_ + static_cast<std::int32_t>(steps_.size()) - 1;
        for (int i = span.iLow; i <= span.iHigh; ++i) {
            for (int j = span.jLow; j <= span.jHigh; ++j) {
                grid_[i][j] = colour;
                writes_.push_back({step, static_cast<std::uint8_t>(i * sampleCount + j), colour});
            }
        }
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

float valueOf(bool touchedBorder, const SampleGrid& grid) {
    return touchedBorder ? 0.0f : lifeValueOfSamples(grid);
}

// The index of the first write of step or a later one.
std::size_t firstWriteOf(const std::vector<SampleWrite>& writes, std::int32_t step) {
    return static_cast<std::size_t>(
        std::lower_bound(writes.begin(), writes.end(), step,
                         [](const SampleWrite& w, std::int32_t s) { return w.step < s; }) -
        writes.begin());
}

}  // namespace

void RecordedReading::rebuildFrom(std::size_t first) {
    snapshots.resize(first + 1);
    snapshotWrites.resize(first + 1);
    SampleGrid grid = snapshots[first];
    std::size_t w = snapshotWrites[first];
    auto nextSnapshot = static_cast<std::int64_t>(first + 1) * snapshotSpacing;
    const auto stepCount = static_cast<std::int64_t>(steps.size());
    for (; w < writes.size(); ++w) {
        while (writes[w].step >= nextSnapshot) {
            snapshots.push_back(grid);
            snapshotWrites.push_back(w);
            nextSnapshot += snapshotSpacing;
        }
        grid[writes[w].sample / sampleCount][writes[w].sample % sampleCount] = writes[w].colour;
    }
    for (; nextSnapshot < stepCount; nextSnapshot += snapshotSpacing) {
        snapshots.push_back(grid);
        snapshotWrites.push_back(w);
    }
    finalGrid = grid;
    lastWriter.fill(-1);
    for (const SampleWrite& write : writes) lastWriter[write.sample] = write.step;
}

float ResumingScorer::setReference(std::string_view dna) {
    RecordedReading& r = reference_;
    r.steps.clear();
    r.writes.clear();
    r.snapshots.assign(1, SampleGrid{});
    r.snapshotWrites.assign(1, 0);
    SampleGrid grid{};
    RecordingSink sink(grid, r.steps, r.writes, 0);
    ReadingState state;
    readGeneFrom(dna, state, sink);
    r.touchedBorder = sink.touched();
    r.examinedEnd = state.examinedEnd;
    r.rebuildFrom(0);
    r.lifeValue = valueOf(r.touchedBorder, r.finalGrid);
    referenceLength_ = static_cast<std::int32_t>(dna.size());
    referenceDna_.assign(dna);
    hasReference_ = true;
    return r.lifeValue;
}

float ResumingScorer::score(std::string_view mutant) {
    const RecordedReading& r = reference_;
    const std::string_view reference = referenceDna_;
    mutantSteps_.clear();
    mutantWrites_.clear();
    rejoinStep_ = -1;

    // The first letter that differs; every step of the reference that looked only before it
    // is the mutant's too.
    const auto change = static_cast<std::int32_t>(commonPrefix(reference, mutant));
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
    const std::size_t snapshot = static_cast<std::size_t>(resumeStep_) / RecordedReading::snapshotSpacing;
    SampleGrid grid = r.snapshots[snapshot];
    for (std::size_t w = r.snapshotWrites[snapshot];
         w < r.writes.size() && r.writes[w].step < resumeStep_; ++w) {
        grid[r.writes[w].sample / sampleCount][r.writes[w].sample % sampleCount] = r.writes[w].colour;
    }

    // The shared tail: the mutant's letters from tailStart on are the reference's from
    // tailStart - lengthChange on.
    lengthChange_ = static_cast<std::int32_t>(mutant.size()) - static_cast<std::int32_t>(reference.size());
    const auto tailStart =
        static_cast<std::int32_t>(mutant.size() - commonSuffix(reference, mutant));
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

    if (end == ReadingEnd::declined) {
        // From the meeting step on, the mutant paints what the reference painted there.
        lastOutcome_ = Outcome::rejoined;
        rejoinStep_ = sink.rejoined();
        if (r.touchedBorder) {
            mutantValue_ = 0.0f;
            return mutantValue_;
        }
        for (int i = 0; i < sampleCount; ++i) {
            for (int j = 0; j < sampleCount; ++j) {
                if (r.lastWriter[static_cast<std::size_t>(i * sampleCount + j)] >= rejoinStep_) {
                    grid[i][j] = r.finalGrid[i][j];
                }
            }
        }
        mutantValue_ = lifeValueOfSamples(grid);
        return mutantValue_;
    }
    lastOutcome_ = Outcome::readToItsEnd;
    mutantValue_ = valueOf(mutantTouched_, grid);
    return mutantValue_;
}

void ResumingScorer::acceptLastScored(std::string_view dna) {
    if (lastOutcome_ == Outcome::readBeforeChange) {
        // The reading never reached the change, so it is the new text's reading as it stands.
        referenceDna_.assign(dna);
        referenceLength_ = static_cast<std::int32_t>(dna.size());
        return;
    }
    const RecordedReading& r = reference_;
    RecordedReading& next = spare_;
    const auto resume = static_cast<std::size_t>(resumeStep_);
    next.steps.assign(r.steps.begin(), r.steps.begin() + static_cast<std::ptrdiff_t>(resume));
    next.steps.insert(next.steps.end(), mutantSteps_.begin(), mutantSteps_.end());
    const std::size_t resumeWrite = firstWriteOf(r.writes, resumeStep_);
    next.writes.assign(r.writes.begin(), r.writes.begin() + static_cast<std::ptrdiff_t>(resumeWrite));
    next.writes.insert(next.writes.end(), mutantWrites_.begin(), mutantWrites_.end());
    if (rejoinStep_ >= 0) {
        // The reference's steps from the meeting on, at the mutant's positions and numbers.
        const auto stepShift = static_cast<std::int32_t>(next.steps.size()) - rejoinStep_;
        for (auto s = r.steps.begin() + rejoinStep_; s != r.steps.end(); ++s) {
            ReadingState moved = *s;
            moved.readPosition += lengthChange_;
            moved.examinedEnd += lengthChange_;
            next.steps.push_back(moved);
        }
        for (std::size_t w = firstWriteOf(r.writes, rejoinStep_); w < r.writes.size(); ++w) {
            SampleWrite moved = r.writes[w];
            moved.step += stepShift;
            next.writes.push_back(moved);
        }
        next.touchedBorder = r.touchedBorder;
        next.examinedEnd = r.examinedEnd + lengthChange_;
    } else {
        next.touchedBorder = mutantTouched_;
        next.examinedEnd = mutantEnd_.examinedEnd;
    }
    const std::size_t snapshot = resume / RecordedReading::snapshotSpacing;
    next.snapshots.assign(r.snapshots.begin(), r.snapshots.begin() + static_cast<std::ptrdiff_t>(snapshot) + 1);
    next.snapshotWrites.assign(r.snapshotWrites.begin(),
                               r.snapshotWrites.begin() + static_cast<std::ptrdiff_t>(snapshot) + 1);
    next.rebuildFrom(snapshot);
    next.lifeValue = mutantValue_;
    std::swap(reference_, spare_);
    referenceDna_.assign(dna);
    referenceLength_ = static_cast<std::int32_t>(dna.size());
}

}  // namespace codon
