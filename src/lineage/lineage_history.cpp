// Keeping each accepted individual as an edit of its parent and rebuilding any of them.
#include "lineage/lineage_history.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace codon {

namespace {

// Above this, an edit's inserted bytes cost about as much as the whole text: keep the text.
constexpr std::size_t longestLiteral = 64;

// How many bytes a and b share from their starts, at most limit. Every acceptance compares its
// text with its parent's, so whole words are compared while they agree.
std::size_t commonPrefix(const char* a, const char* b, std::size_t limit) {
    std::size_t at = 0;
    for (; at + 8 <= limit; at += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + at, 8);
        std::memcpy(&y, b + at, 8);
        if (x != y) {
            if constexpr (std::endian::native == std::endian::little) {
                return at + static_cast<std::size_t>(std::countr_zero(x ^ y)) / 8;
            }
            break;
        }
    }
    while (at < limit && a[at] == b[at]) ++at;
    return at;
}

// How many bytes a (of aSize) and b (of bSize) share at their ends, at most limit.
std::size_t commonSuffix(const char* a, std::size_t aSize, const char* b, std::size_t bSize,
                         std::size_t limit) {
    std::size_t at = 0;
    for (; at + 8 <= limit; at += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + aSize - at - 8, 8);
        std::memcpy(&y, b + bSize - at - 8, 8);
        if (x != y) {
            if constexpr (std::endian::native == std::endian::little) {
                return at + static_cast<std::size_t>(std::countl_zero(x ^ y)) / 8;
            }
            break;
        }
    }
    while (at < limit && a[aSize - 1 - at] == b[bSize - 1 - at]) ++at;
    return at;
}

void checkIndex(std::size_t index, std::size_t size) {
    if (index >= size) {
        throw std::out_of_range("no individual " + std::to_string(index) + " in the history, which holds " +
                                std::to_string(size));
    }
}

}  // namespace

std::size_t LineageHistory::size() const {
    std::lock_guard lock(mutex_);
    return nodes_.size();
}

HistoryEntry LineageHistory::entry(std::size_t index) const {
    std::lock_guard lock(mutex_);
    checkIndex(index, nodes_.size());
    return nodes_[index].entry;
}

std::size_t LineageHistory::parentOf(std::size_t index) const {
    std::lock_guard lock(mutex_);
    checkIndex(index, nodes_.size());
    return nodes_[index].parent;
}

std::size_t LineageHistory::currentIndex() const {
    std::lock_guard lock(mutex_);
    return currentIndex_;
}

std::string LineageHistory::dnaAt(std::size_t index) const {
    std::lock_guard lock(mutex_);
    checkIndex(index, nodes_.size());
    return rebuildLocked(index);
}

std::size_t LineageHistory::memoryBytes() const {
    std::lock_guard lock(mutex_);
    std::size_t bytes = sizeof(*this) + nodes_.size() * sizeof(Node) + pool_.capacity() +
                        current_.capacity() + keyframes_.capacity() * sizeof(std::string);
    for (const std::string& text : keyframes_) bytes += text.capacity();
    return bytes;
}

BranchChange LineageHistory::branchTo(std::size_t index, bool anew) {
    std::lock_guard lock(mutex_);
    checkIndex(index, nodes_.size());
    const HistoryEntry& chosen = nodes_[index].entry;
    pendingBranch_ = static_cast<std::uint32_t>(index);
    return BranchChange{rebuildLocked(index), chosen.birthGeneration, chosen.lifeValue, chosen.randomState,
                        anew};
}

std::vector<LineageHistory::Branch> LineageHistory::branches() const {
    std::lock_guard lock(mutex_);
    return branches_;
}

void LineageHistory::trialFinished(std::int64_t, const TrialResult& result, const std::string&) {
    acceptedEdit_.reset();
    if (result.accepted) acceptedEdit_ = result.edit;
}

void LineageHistory::referenceChanged(const GeneRecord& record, float lifeValue, std::uint32_t randomState,
                                      ReferenceChange why) {
    // The edit belongs to this acceptance only, whatever comes of it.
    std::optional<DnaEdit> edit;
    edit.swap(acceptedEdit_);
    std::lock_guard lock(mutex_);
    const HistoryEntry entry{record.birthGeneration, lifeValue, randomState,
                             static_cast<std::uint32_t>(record.dna.size()), why == ReferenceChange::picked};
    if (why == ReferenceChange::loaded) {
        // A new run starts a new lineage.
        nodes_.clear();
        keyframes_.clear();
        pool_.clear();
        pendingBranch_.reset();
        branches_.clear();
        currentIndex_ = 0;
        currentKept_ = false;
    }
    const bool branch = why == ReferenceChange::branched || why == ReferenceChange::branchedAnew;
    if (branch && pendingBranch_) {
        currentIndex_ = *pendingBranch_;
        pendingBranch_.reset();
        branches_.push_back(
            Branch{currentIndex_, nodes_.size(), randomState, why == ReferenceChange::branchedAnew});
        if (currentKept_) current_ = record.dna;
        return;
    }
    // An acceptance, or a branch to an individual the history did not give, which is kept
    // whole as a child of the reference it replaced.
    const bool acceptance = why == ReferenceChange::accepted || why == ReferenceChange::picked;
    // A pick by hand is rare: its text is compared with its parent's rather than trusting an edit
    // made for a trial that was shown, not run.
    if (why != ReferenceChange::accepted) edit.reset();
    appendLocked(record.dna, entry, nodes_.empty() || !acceptance, edit);
}

DnaEdit LineageHistory::compareWithReferenceLocked(const std::string& dna) {
    if (!currentKept_) {
        current_ = rebuildLocked(currentIndex_);
        currentKept_ = true;
    }
    const std::string& parent = current_;
    const std::size_t shorter = std::min(parent.size(), dna.size());
    const std::size_t prefix = commonPrefix(parent.data(), dna.data(), shorter);
    const std::size_t suffix = commonSuffix(parent.data(), parent.size(), dna.data(), dna.size(),
                                            shorter - prefix);
    DnaEdit edit{static_cast<std::uint32_t>(prefix),
                 static_cast<std::uint32_t>(parent.size() - prefix - suffix),
                 static_cast<std::uint32_t>(dna.size() - prefix - suffix), false};
    // A duplication's copy follows the stretch it repeats, which the parent holds just before
    // the edit.
    edit.repeatsBefore = edit.inserted > 0 && prefix >= edit.inserted &&
                         std::memcmp(parent.data() + prefix - edit.inserted, dna.data() + prefix,
                                     edit.inserted) == 0;
    return edit;
}

void LineageHistory::appendLocked(const std::string& dna, HistoryEntry entry, bool forceKeyframe,
                                  const std::optional<DnaEdit>& knownEdit) {
    Node node{};
    node.entry = entry;
    node.parent = nodes_.empty() ? 0 : currentIndex_;
    const std::uint32_t newIndex = static_cast<std::uint32_t>(nodes_.size());

    bool keyframe = forceKeyframe || nodes_[node.parent].hops + 1u >= keyframeSpacing;
    // An edit that does not fit the parent's length (never one the trial made) is not trusted.
    bool editFits = false;
    if (knownEdit && !nodes_.empty()) {
        const std::size_t parentLength = nodes_[node.parent].entry.dnaLength;
        const std::size_t at = knownEdit->at;
        editFits = at + knownEdit->removed <= parentLength && at + knownEdit->inserted <= dna.size() &&
                   parentLength - knownEdit->removed + knownEdit->inserted == dna.size() &&
                   (!knownEdit->repeatsBefore || knownEdit->at >= knownEdit->inserted);
    }
    if (!keyframe) {
        const DnaEdit edit = editFits ? *knownEdit : compareWithReferenceLocked(dna);
        node.prefix = static_cast<std::uint32_t>(edit.at);
        node.removed = static_cast<std::uint32_t>(edit.removed);
        node.insertedLength = static_cast<std::uint32_t>(edit.inserted);
        node.hops = static_cast<std::uint16_t>(nodes_[node.parent].hops + 1);
        if (edit.inserted > 0 && edit.repeatsBefore) {
            node.insert = Insert::repeat;
        } else if (edit.inserted <= longestLiteral) {
            node.insert = Insert::literal;
            node.payload = static_cast<std::uint32_t>(pool_.size());
            pool_.append(dna, edit.at, edit.inserted);
        } else {
            keyframe = true;
        }
    }
    if (keyframe) {
        node = Node{};
        node.entry = entry;
        node.parent = nodes_.empty() ? 0 : currentIndex_;
        node.insert = Insert::keyframe;
        node.payload = static_cast<std::uint32_t>(keyframes_.size());
        keyframes_.push_back(dna);
    }
    nodes_.push_back(node);
    currentIndex_ = newIndex;
    // Only a history that compares keeps the text it will compare the next one with.
    currentKept_ = !editFits;
    if (currentKept_) current_ = dna;
}

std::string LineageHistory::rebuildLocked(std::size_t index) const {
    std::vector<std::uint32_t> chain;
    std::size_t at = index;
    while (nodes_[at].insert != Insert::keyframe) {
        chain.push_back(static_cast<std::uint32_t>(at));
        at = nodes_[at].parent;
    }
    std::string text = keyframes_[nodes_[at].payload];
    std::string inserted;
    for (auto step = chain.rbegin(); step != chain.rend(); ++step) {
        const Node& node = nodes_[*step];
        if (node.insert == Insert::repeat) {
            inserted.assign(text, node.prefix - node.insertedLength, node.insertedLength);
        } else {
            inserted.assign(pool_, node.payload, node.insertedLength);
        }
        text.replace(node.prefix, node.removed, inserted);
    }
    return text;
}

}  // namespace codon
