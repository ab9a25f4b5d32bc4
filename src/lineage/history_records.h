// What a history file's blocks hold: the loaded gene, checkpoints from which the run is taken up
// again, the individuals of the run packed small, and the run's changes, each with its trial.
// A block is a run of records; the numbers in it are varints, so that an individual of a short
// edit takes a few bytes.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace codon {

// The gene the run started from, with the generator's state it started with. The first record
// of the file.
struct HistoryStart {
    std::string geneName;
    std::string parentName;
    std::int32_t birthGeneration = 0;
    float lifeValue = 0.0f;
    std::uint32_t randomState = 0;
    std::string dna;
    bool operator==(const HistoryStart&) const = default;
};

// Everything the run needs to go on from the start of a trial: a replay from here gives the run
// that followed, trial for trial. A text of A, C, G and T alone is stored at two bits a letter.
struct HistoryCheckpoint {
    std::int64_t trial = 0;  // trials run before this point
    std::uint64_t individuals = 0;  // individuals before this point, the loaded one included
    std::uint64_t referenceIndex = 0;  // the individual that is the reference here
    std::int32_t generationCounter = 0;
    std::int32_t birthGeneration = 0;  // the reference's
    float lifeValue = 0.0f;  // the reference's
    std::uint32_t randomState = 0;
    std::string dna;  // the reference's
    // Made right after a change that no replay of the trials before would give (a branch, a
    // pick, a brood passed over): a replay takes the run up again from here rather than
    // checking that it came here.
    bool afterChange = false;
    // The change made its reference a new individual (a pick), the last one before this point.
    bool newReference = false;
    // That new individual made no record line: the lineage keeps it (an undo's return to a
    // reference, a branch to a text it did not hold), but recording never saw an acceptance.
    bool unrecorded = false;
    bool operator==(const HistoryCheckpoint&) const = default;
};

// What the plots need of an individual that the file does not hold as an edit: kept for every
// individual whose life value rose above its parent's, and for a thinned series of the others.
struct HistorySample {
    std::uint64_t index = 0;
    std::int32_t birthGeneration = 0;
    float lifeValue = 0.0f;
    std::uint32_t dnaLength = 0;
    bool rose = false;
    bool operator==(const HistorySample&) const = default;
};

// One individual that became the reference, as the edit that made it from its parent:
// parent[0, at), then the inserted bytes, then the parent after at + removed. Numbered in the
// order of the file, the loaded gene being 0.
struct HistoryIndividual {
    enum class Inserted : std::uint8_t {
        literal,  // the bytes are in `inserted`
        repeatsBefore,  // the bytes repeat the parent's insertedLength bytes before `at`
    };
    std::uint64_t parent = 0;
    std::int32_t birthGeneration = 0;
    float lifeValue = 0.0f;
    std::uint32_t randomState = 0;  // the generator's state right after its acceptance
    std::uint32_t at = 0;
    std::uint32_t removed = 0;
    std::uint32_t insertedLength = 0;
    Inserted kind = Inserted::literal;
    std::string inserted;
    bool pickedByHand = false;
    bool operator==(const HistoryIndividual&) const = default;
};

// A change the run made between two trials, at the start of trial `trial`.
struct HistoryRunChange {
    enum class Kind : std::uint8_t {
        replay = 0,  // back to `individual` with the generator as it was then
        newFuture = 1,  // back to `individual`, going on with the generator as it is
        saved = 2,  // `individual` written as a gene file named `name`
        recordingStarted = 3,
        recordingStopped = 4,
        picked = 5,  // `individual` picked from a brood by hand
        passedOver = 6,  // a brood passed over whole
        renamed = 7,  // the gene took the name `name` (a save)
        ended = 8,  // the run ended after `trial` trials
    };
    Kind kind = Kind::replay;
    std::int64_t trial = 0;
    std::uint64_t individual = 0;
    std::uint32_t randomState = 0;  // the generator's state the run went on with
    std::string name;
    bool operator==(const HistoryRunChange&) const = default;
};

using HistoryRecord =
    std::variant<HistoryStart, HistoryCheckpoint, HistoryIndividual, HistoryRunChange, HistorySample>;

// Bytes that are not history records.
class HistoryRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A block's records are coded against the block's own start only, so that each block reads by
// itself: the first individual's parent is coded against firstIndividual, its number.
class HistoryBlockEncoder {
public:
    explicit HistoryBlockEncoder(std::uint64_t firstIndividual = 0) : nextIndividual_(firstIndividual) {}
    void add(const HistoryRecord& record);
    std::uint64_t nextIndividual() const { return nextIndividual_; }
    const std::string& bytes() const { return bytes_; }
    bool empty() const { return bytes_.empty(); }
    // Starts the next block, numbering on.
    void clear() {
        bytes_.clear();
        previousBirth_ = 0;
        previousSample_ = 0;
    }

private:
    std::string bytes_;
    std::uint64_t nextIndividual_;
    std::int32_t previousBirth_ = 0;
    std::uint64_t previousSample_ = 0;
};

// The records of one block whose first individual is numbered firstIndividual. Throws
// HistoryRecordError for bytes that are not such records (a block's checksum held, so this is
// a writer's fault or a forged file).
std::vector<HistoryRecord> decodeHistoryBlock(std::string_view bytes, std::uint64_t firstIndividual);

}  // namespace codon
