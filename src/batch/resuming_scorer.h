// Scoring mutants of one reference by resuming the reference's recorded reading: the letters
// before a mutant's first change are the reference's, so is their reading, and once the mutant's
// reading falls back in step with the reference's, so is the rest of it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "expression/gene_reader.h"
#include "lifevalue/life_value.h"

namespace codon {

// One sample painted by one step of a reading: sample i * 16 + j took colour.
struct SampleWrite {
    std::int32_t step;
    std::uint8_t sample;
    std::uint8_t colour;

    bool operator==(const SampleWrite&) const = default;
};

// Everything a reading of a text did, kept so that readings of texts that share a start or an
// end with it can take those parts over without reading them.
struct RecordedReading {
    // The state at the start of every step, in order; the last one is the step that ended it.
    std::vector<ReadingState> steps;
    // Every sample painted, in the order of painting (so by step).
    std::vector<SampleWrite> writes;
    // The samples at the start of step k * snapshotSpacing, and the index in writes of that
    // step's first write.
    std::vector<SampleGrid> snapshots;
    std::vector<std::size_t> snapshotWrites;
    SampleGrid finalGrid{};
    // The last step that painted each sample, -1 for none.
    std::array<std::int32_t, sampleCount * sampleCount> lastWriter{};
    bool touchedBorder = false;
    std::int32_t examinedEnd = 0;  // of the whole reading
    float lifeValue = 0.0f;

    static constexpr std::int32_t snapshotSpacing = 16;

    // Snapshots from the one at index first on, finalGrid and lastWriter, from the writes.
    void rebuildFrom(std::size_t first);

    bool operator==(const RecordedReading&) const = default;
};

class ResumingScorer {
public:
    // Reads the reference from its first letter, recording; returns its life value.
    float setReference(std::string_view dna);
    bool hasReference() const { return hasReference_; }
    void clearReference() { hasReference_ = false; }

    // The life value of a text that differs from the reference: lifeValueWithoutPainting's.
    float score(std::string_view mutant);

    // The text last scored, dna, is now the reference.
    void acceptLastScored(std::string_view dna);

    // The recording of the reference's reading, as a fresh reading of it would make it.
    const RecordedReading& reference() const { return reference_; }

    // How the last score was found, for measuring.
    enum class Outcome { readBeforeChange, rejoined, readToItsEnd };
    Outcome lastOutcome() const { return lastOutcome_; }
    // Steps the last score read itself.
    std::size_t lastStepsRead() const { return mutantSteps_.size(); }

private:
    RecordedReading reference_;
    std::string referenceDna_;
    std::int32_t referenceLength_ = 0;
    bool hasReference_ = false;

    // The last scored mutant: where it resumed, what it read itself, where it rejoined.
    Outcome lastOutcome_ = Outcome::readToItsEnd;
    std::int32_t resumeStep_ = 0;
    std::int32_t rejoinStep_ = -1;  // the reference's step it fell in step with, or -1
    std::int32_t lengthChange_ = 0;
    std::vector<ReadingState> mutantSteps_;
    std::vector<SampleWrite> mutantWrites_;
    ReadingState mutantEnd_;
    bool mutantTouched_ = false;
    float mutantValue_ = 0.0f;

    RecordedReading spare_;  // storage reused when a mutant's reading becomes the reference's
};

}  // namespace codon
