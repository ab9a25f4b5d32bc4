// Reading a history file's records, and its checkpoints' texts on demand.
#include "lineage/history_file.h"

#include <algorithm>
#include <variant>

namespace codon {

// Reads the file in one pass and sorts its records by kind into the members. A torn tail just ends
// the loop, while a whole block that does not decode, or records out of order, throw.
HistoryFile::HistoryFile(const std::filesystem::path& path) : path_(path) {
    HistoryBlockReader reader(path);
    bool started = false;
    std::uint64_t nextIndividual = 1;
    for (;;) {
        // Taken before next(), which moves the offset on to the following block.
        const std::uint64_t offset = reader.offset();
        const std::optional<std::string> block = reader.next();
        if (!block) break;
        std::vector<HistoryRecord> records;
        try {
            records = decodeHistoryBlock(*block, nextIndividual);
        } catch (const HistoryRecordError& error) {
            throw HistoryFileError(path.string() + ": " + error.what() + " (the block at byte " +
                                   std::to_string(offset) + ")");
        }
        for (HistoryRecord& record : records) {
            if (auto* start = std::get_if<HistoryStart>(&record)) {
                // The loaded gene must be the first record and the only one of its kind; the next
                // branch refuses whatever comes before it.
                if (started) throw HistoryFileError(path.string() + ": two loaded genes in one history");
                start_ = std::move(*start);
                started = true;
            } else if (!started) {
                throw HistoryFileError(path.string() + ": the history does not begin with its loaded gene");
            } else if (auto* checkpoint = std::get_if<HistoryCheckpoint>(&record)) {
                // Clearing alone would keep the string's capacity, so shrinking is asked for as
                // well before the checkpoint is stored.
                checkpoint->dna.clear();
                checkpoint->dna.shrink_to_fit();
                checkpoints_.push_back(std::move(*checkpoint));
                checkpointBlocks_.push_back({offset, nextIndividual});
            } else if (const auto* sample = std::get_if<HistorySample>(&record)) {
                samples_.push_back(*sample);
            } else if (auto* change = std::get_if<HistoryRunChange>(&record)) {
                runChanges_.push_back(std::move(*change));
            } else {
                // Any other kind of record stands for one individual and takes the next number,
                // counting from 1.
                ++nextIndividual;
            }
        }
    }
    // Requiring a checkpoint here is what lets trials() and individuals() call back() on the list.
    if (!started || checkpoints_.empty()) {
        throw HistoryFileError(path.string() + ": the history holds no whole block with its loaded gene");
    }
    wholeBytes_ = reader.offset();
    fileBytes_ = reader.fileSize();
}

// Opens the file afresh and decodes the one block that holds checkpoint k; a k out of range throws
// std::out_of_range from at().
std::string HistoryFile::checkpointDna(std::size_t k) const {
    HistoryBlockReader reader(path_);
    reader.seek(checkpointBlocks_.at(k).offset);
    const std::optional<std::string> block = reader.next();
    if (!block) throw HistoryFileError(path_.string() + ": the history changed while it was read");
    for (HistoryRecord& record : decodeHistoryBlock(*block, checkpointBlocks_[k].firstIndividual)) {
        auto* checkpoint = std::get_if<HistoryCheckpoint>(&record);
        // The block may hold other records too, so the checkpoint is recognised by its trial
        // number.
        if (checkpoint != nullptr && checkpoint->trial == checkpoints_[k].trial)
            return std::move(checkpoint->dna);
    }
    throw HistoryFileError(path_.string() + ": a checkpoint is missing from its block");
}

// A binary search, which relies on the checkpoints' individuals never decreasing. With values 1,
// 101 and 201, index 150 finds 201 as the first greater one and gives checkpoint 1, as does index
// 101 itself.
std::size_t HistoryFile::checkpointBeforeIndividual(std::uint64_t index) const {
    // checkpoints_[k].individuals is the number the next individual after it gets.
    const auto after = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), index,
                                        [](std::uint64_t wanted, const HistoryCheckpoint& checkpoint) {
                                            return wanted < checkpoint.individuals;
                                        });
    // An index before the first checkpoint gives 0 rather than an error.
    return after == checkpoints_.begin() ? 0 : static_cast<std::size_t>(after - checkpoints_.begin() - 1);
}

}  // namespace codon
