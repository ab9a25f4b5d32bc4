// The lineage of a run: every individual that was the reference, from the loaded gene on, each
// kept as the edit that made it from its parent, with full texts every so often so that any of
// them is rebuilt quickly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <deque>
#include <vector>

#include "evolution/host.h"
#include "evolution/run_changes.h"

namespace codon {

struct HistoryEntry {
    std::int32_t birthGeneration;
    float lifeValue;
    std::uint32_t randomState;  // the generator's state right after this individual's acceptance
    std::uint32_t dnaLength;
    bool pickedByHand = false;  // a person picked it from a brood, whatever its life value
};

// Filled from the program's thread through the progress calls and read from any other (a
// window's panel) at the same time: every member takes an internal lock.
class LineageHistory : public ProgressObserver {
public:
    // A full text is kept for an individual this many edits away from the last one kept, so a
    // rebuild applies at most this many edits.
    static constexpr std::uint32_t keyframeSpacing = 512;

    LineageHistory() = default;
    LineageHistory(const LineageHistory&) = delete;
    LineageHistory& operator=(const LineageHistory&) = delete;

    // Index 0 is the loaded gene; each acceptance adds one entry. A branch adds none: the next
    // acceptance's parent is then the individual branched to.
    std::size_t size() const;
    HistoryEntry entry(std::size_t index) const;
    // The index of the individual this one was made from; 0 for the loaded gene itself.
    std::size_t parentOf(std::size_t index) const;
    // The index of the reference now: the latest entry, or the one branched to since.
    std::size_t currentIndex() const;
    // The DNA of entry index, rebuilt from the nearest full text before it. Throws
    // std::out_of_range for an index not in the history.
    std::string dnaAt(std::size_t index) const;
    // What the history holds in memory, its own bookkeeping included.
    std::size_t memoryBytes() const;

    // The change that makes entry index the reference again, replaying the trials after it or
    // (anew) opening a new future from it. The branch is remembered, so that the reference it
    // gives (told back through referenceChanged) is known as that entry.
    BranchChange branchTo(std::size_t index, bool anew = false);

    // Each branch the run made: the individual it went back to, how many entries the history
    // held then (the acceptances after it are its future), the generator state it went on with
    // and whether it opened a new future.
    struct Branch {
        std::size_t individual = 0;
        std::size_t historySize = 0;
        std::uint32_t randomState = 0;
        bool anew = false;
    };
    std::vector<Branch> branches() const;

    // An accepted trial's edit, when the trial tells it, makes the next acceptance's entry
    // without comparing the texts.
    void trialFinished(std::int64_t trial, const TrialResult& result,
                       const std::string& mutantDna) override;
    void referenceChanged(const GeneRecord& record, float lifeValue, std::uint32_t randomState,
                          ReferenceChange why) override;

private:
    // How an individual's text is made from its parent's: parent[0, prefix), then the inserted
    // bytes, then the parent's text after prefix + removed.
    enum class Insert : std::uint8_t {
        keyframe,  // no edit: the whole text is keyframes_[payload]
        literal,  // the inserted bytes are pool_[payload, payload + insertedLength)
        repeat,  // the inserted bytes repeat the parent's insertedLength bytes before prefix
    };
    struct Node {
        HistoryEntry entry;
        std::uint32_t parent;
        std::uint32_t prefix;
        std::uint32_t removed;
        std::uint32_t insertedLength;
        std::uint32_t payload;
        std::uint16_t hops;  // edits from the nearest full text
        Insert insert;
    };

    // edit, when known, says how dna differs from the reference's text; without it the two
    // texts are compared.
    void appendLocked(const std::string& dna, HistoryEntry entry, bool forceKeyframe,
                      const std::optional<DnaEdit>& edit);
    // The edit that makes dna from the reference's text, found by comparing them.
    DnaEdit compareWithReferenceLocked(const std::string& dna);
    std::string rebuildLocked(std::size_t index) const;

    mutable std::mutex mutex_;
    // A deque grows without moving what it holds, so a long run never copies its history.
    std::deque<Node> nodes_;
    std::vector<std::string> keyframes_;
    std::string pool_;
    // The reference's index, the parent of the next acceptance.
    std::uint32_t currentIndex_ = 0;
    std::optional<std::uint32_t> pendingBranch_;
    std::vector<Branch> branches_;
    // The reference's text, kept only while acceptances come without their edits (which are
    // then found by comparing): copying a long text at every acceptance would cost more than
    // the trial. When not kept, a comparison rebuilds it.
    std::string current_;
    bool currentKept_ = false;
    // The edit of the trial accepted last, for the acceptance that follows it. Set and taken on
    // the program's thread only, so it needs no lock.
    std::optional<DnaEdit> acceptedEdit_;
};

}  // namespace codon
