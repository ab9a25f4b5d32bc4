// A history file read for what it tells: the loaded gene, where its checkpoints are, the samples
// for the plots and the run's changes. Checkpoints' texts are read again from the file when
// asked for, so that what is held in memory stays small however long the run was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "lineage/history_blocks.h"
#include "lineage/history_records.h"

namespace codon {

class HistoryFile {
public:
    // Reads every whole block. Throws HistoryFileError for a file that is not a history file or
    // whose records do not read.
    explicit HistoryFile(const std::filesystem::path& path);

    const std::filesystem::path& path() const { return path_; }
    const HistoryStart& start() const { return start_; }
    // In the order of the run, each without its text (see checkpointDna).
    const std::vector<HistoryCheckpoint>& checkpoints() const { return checkpoints_; }
    const std::vector<HistorySample>& samples() const { return samples_; }
    const std::vector<HistoryRunChange>& runChanges() const { return runChanges_; }

    // The reference's whole text at checkpoint k.
    std::string checkpointDna(std::size_t k) const;
    // The last checkpoint at or before individual `index` was made, or at or before trial.
    std::size_t checkpointBeforeIndividual(std::uint64_t index) const;

    // What the file tells for sure: the trials and individuals up to its last checkpoint.
    std::int64_t trials() const { return checkpoints_.back().trial; }
    std::uint64_t individuals() const { return checkpoints_.back().individuals; }

    // The bytes that read whole, and the file's size: a killed run leaves a torn tail.
    std::uint64_t wholeBytes() const { return wholeBytes_; }
    std::uint64_t fileBytes() const { return fileBytes_; }

private:
    struct BlockPlace {
        std::uint64_t offset;
        std::uint64_t firstIndividual;
    };
    std::filesystem::path path_;
    HistoryStart start_;
    std::vector<HistoryCheckpoint> checkpoints_;
    std::vector<BlockPlace> checkpointBlocks_;  // where each checkpoint's block starts
    std::vector<HistorySample> samples_;
    std::vector<HistoryRunChange> runChanges_;
    std::uint64_t wholeBytes_ = 0;
    std::uint64_t fileBytes_ = 0;
};

}  // namespace codon
