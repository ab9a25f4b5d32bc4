// Scoring mutants of one reference by resuming the reference's recorded reading: the letters
// before a mutant's first change are the reference's, so is their reading, and once the mutant's
// reading falls back in step with the reference's, so is the rest of it.
#pragma once

#include <array>
#include <memory>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "expression/gene_reader.h"
#include "lifevalue/life_value.h"
#include "lifevalue/sample_terms.h"

namespace codon {

// The samples one step of a reading painted: (i, j) for i from iLow to iHigh and j from jLow
// to jHigh took colour. Kept as a rectangle, as a step paints all its samples at once.
struct SampleWrite {
    std::int32_t step;
    std::uint8_t iLow, iHigh, jLow, jHigh;
    std::uint8_t colour;

    bool operator==(const SampleWrite&) const = default;

    template <class Each>
    void forEachSample(Each each) const {
        for (int i = iLow; i <= iHigh; ++i) {
            for (int j = jLow; j <= jHigh; ++j) each(i, j);
        }
    }
};

// The samples at the start of one step of a reading.
struct SampleSnapshot {
    std::int32_t step = 0;
    std::size_t write = 0;  // the index in the writes of that step's first write
    std::unique_ptr<SampleGrid> grid;  // held apart, so that splicing moves only the pointers
};

// Everything a reading of a text did, kept so that readings of texts that share a start or an
// end with it can take those parts over without reading them.
struct RecordedReading {
    // The state at the start of every step, in order; the last one is the step that ended it.
    std::vector<ReadingState> steps;
    // Every step's painted samples, in the order of painting (so by step).
    std::vector<SampleWrite> writes;
    // Snapshots about every snapshotSpacing steps, by step; the first is at step 0.
    std::vector<SampleSnapshot> snapshots;
    SampleGrid finalGrid{};
    // The last step that painted each sample, -1 for none. A text of at most 32,767 letters
    // is read in at most 10,923 steps, so 16 bits hold a step; that lets the comparison with a
    // meeting step run on eight samples at once.
    std::array<std::int16_t, sampling::sampleCount * sampling::sampleCount> lastWriter{};
    bool touchedBorder = false;
    std::int32_t examinedEnd = 0;  // of the whole reading
    float lifeValue = 0.0f;

    static constexpr std::int32_t snapshotSpacing = 16;

    // The index of the first write of step or a later one.
    std::size_t firstWriteOf(std::int32_t step) const;
    // The last snapshot at or before step.
    std::size_t snapshotBefore(std::int32_t step) const;
    // The samples at the start of step.
    SampleGrid gridAt(std::int32_t step) const;
    // lastWriter from the writes.
    void findLastWriters();
};

// The same reading: the same steps, writes, final samples and value, with every snapshot
// holding the samples at its step (where the snapshots lie may differ).
bool sameReading(const RecordedReading& a, const RecordedReading& b);

// The order the scorer's searches rely on: steps whose examined end and read position never fall
// back, writes by step and inside the sample grid, snapshots by step from step 0 on, each at its
// step's first write, and last writers among the steps. Cheap enough to be asserted after every
// splice in the debug and sanitizer builds; the samples a snapshot holds are sameReading's.
bool recordingInOrder(const RecordedReading& r);

class ResumingScorer {
public:
    // Reads the reference from its first letter, recording; returns its life value. A text
    // longer than any the evolution makes is scored from scratch, with its mutants.
    float setReference(std::string_view dna);
    bool hasReference() const { return hasReference_; }
    void clearReference() { hasReference_ = false; }

    // The life value of a text that differs from the reference: lifeValueWithoutPainting's.
    float score(std::string_view mutant);
    // The same for a mutant known to share its first sharedStart and its last sharedEnd letters
    // with the reference (a mutation's edit tells them), so that the texts are not compared.
    // Any shared start and end serve, the longest or not.
    float score(std::string_view mutant, std::size_t sharedStart, std::size_t sharedEnd);

    // The text last scored, dna, is now the reference. After a mutant scored by its edit the
    // scorer keeps no copy of the text, and the later mutants are scored by their edits too.
    void acceptLastScored(std::string_view dna);

    // The recording of the reference's reading, as a fresh reading of it would make it.
    const RecordedReading& reference() const { return reference_; }

    // How the last score was found, for measuring.
    enum class Outcome { readBeforeChange, rejoined, readToItsEnd };
    Outcome lastOutcome() const { return lastOutcome_; }
    // Steps the last score read itself.
    std::size_t lastStepsRead() const { return mutantSteps_.size(); }
    // How the last acceptance took the mutant's reading over, for measuring and for the tests
    // that must see each way taken.
    enum class Acceptance { readingUnchanged, spliced, splicedRepeating, recordedAfresh };
    Acceptance lastAcceptance() const { return lastAcceptance_; }

private:
    RecordedReading reference_;
    // The terms of the reference's final samples, from which each mutant's are scored.
    SampleTerms referenceTerms_;
    // Those of the last scored mutant's final samples, when it was scored from them.
    SampleTerms mutantTerms_;
    bool mutantTermsKept_ = false;
    std::string referenceDna_;
    // Mutants scored by their edits need no copy of the reference's text, so none is made.
    bool referenceDnaKept_ = false;
    bool lastScoredByEdit_ = false;
    bool fromScratch_ = false;  // the reference is too long to be recorded
    std::int32_t referenceLength_ = 0;
    bool hasReference_ = false;

    // The life value of a mutant whose first change is at letter change (0-based) and whose
    // letters from tailStart on are the reference's shifted by the change in length.
    float scoreFrom(std::string_view mutant, std::int32_t change, std::int32_t tailStart);
    // Splices the last scored mutant's own steps into the recording in place of those of the
    // reference that it replaces.
    void spliceLastScored();
    // The last writer of every sample once the splice of steps j..k (the mutant's own steps
    // in their place, the later ones shifted by shift) is made.
    std::array<std::int16_t, sampling::sampleCount * sampling::sampleCount> splicedLastWriters(
        std::int32_t j, std::int32_t k, std::int32_t shift, bool rejoined) const;
    // Snapshots of the mutant's own steps from its resume step on, placed before index at.
    void snapshotMutantSteps(const SampleGrid& resumeGrid, std::size_t at);
    // The life value of a mutant's final samples, whose terms it keeps.
    float valueOf(bool touchedBorder, const SampleGrid& grid);

    // The last scored mutant: where it resumed, what it read itself, where it rejoined.
    Outcome lastOutcome_ = Outcome::readToItsEnd;
    Acceptance lastAcceptance_ = Acceptance::recordedAfresh;
    std::int32_t resumeStep_ = 0;
    std::int32_t rejoinStep_ = -1;  // the reference's step it fell in step with, or -1
    std::int32_t lengthChange_ = 0;
    std::vector<ReadingState> mutantSteps_;
    std::vector<SampleWrite> mutantWrites_;
    ReadingState mutantEnd_;
    bool mutantTouched_ = false;
    float mutantValue_ = 0.0f;
    SampleGrid mutantGrid_{};  // the mutant's samples where its own reading ended
    SampleGrid mutantFinal_{};  // and with the reference's later steps taken over
    std::vector<int> differing_;  // scratch of the splice
};

}  // namespace codon
