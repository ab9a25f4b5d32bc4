// Individuals rebuilt from a history file by running the trials after the checkpoint before
// them again: the run is deterministic, so the trials give the same individuals, which the next
// checkpoint confirms.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "genefile/gene_record.h"
#include "lineage/history_file.h"

namespace codon {

struct RebuiltIndividual {
    std::uint64_t index = 0;
    GeneRecord record;  // the gene's names, the individual's birth generation and text
    float lifeValue = 0.0f;
    std::uint32_t randomState = 0;  // the generator's state right after its acceptance
    // False for an individual the lineage keeps that recording never saw (an undo's return to
    // an earlier reference): a record log holds no line of it.
    bool recorded = true;
};

// The trials run again did not give what the history says: a file from a build whose rules
// differ, or a damaged one.
class HistoryReplayMismatch : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Individual `index` (0 the loaded gene). Throws std::out_of_range past the history's last
// checkpoint, HistoryReplayMismatch where the replay disagrees with the file.
RebuiltIndividual rebuildIndividual(const HistoryFile& history, std::uint64_t index);

// Individuals from..to (inclusive, from at least 1) in order, each handed to take, by one
// replay over the range. Throws as rebuildIndividual.
void replayIndividuals(const HistoryFile& history, std::uint64_t from, std::uint64_t to,
                       const std::function<void(const RebuiltIndividual&)>& take);

// The individuals born at generation `generation` (1 the first after the loaded gene on), in the
// order of the run: more than one where the run branched back. Only the stretches between
// checkpoints whose trials can reach that generation are run again.
std::vector<RebuiltIndividual> individualsBornAt(const HistoryFile& history, std::int32_t generation);

// Writes individuals from..to as the record log that recording over them writes: the headers
// with the gene's names, then one record an individual.
void exportRecordLog(const HistoryFile& history, std::uint64_t from, std::uint64_t to,
                     const std::filesystem::path& log);

}  // namespace codon
