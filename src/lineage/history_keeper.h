// The history file of an interactive run, kept by following the run's progress as the panel's
// lineage does: the individuals are numbered as the lineage numbers them, and every change a
// replay of the trials could not give (a branch, a pick, a brood passed over) gets a checkpoint
// of where the run went on from.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "evolution/host.h"
#include "genefile/file_failure.h"
#include "lineage/history_recorder.h"
#include "lineage/lineage_history.h"

namespace codon {

// Follows the run after the lineage (it reads the lineage's numbering of each change), so it
// stands after it among the run's observers. A write that fails ends the history file, never the
// run: failure() then says why, for the run to end with status 1.
class HistoryKeeper : public ProgressObserver {
public:
    HistoryKeeper(std::filesystem::path path, const LineageHistory& lineage, HistoryPacing pacing = {});
    ~HistoryKeeper() override;

    void trialStarting(std::int64_t trial) override;
    void trialFinished(std::int64_t trial, const TrialResult& result,
                       const std::string& mutantDna) override;
    void referenceChanged(const GeneRecord& record, float lifeValue, std::uint32_t randomState,
                          ReferenceChange why) override;
    void broodChanged(const Brood* brood) override;
    void geneRenamed(const GeneRecord& record) override;
    void geneSaved(const std::filesystem::path& file,
                   const std::optional<std::filesystem::path>& keptOld) override;
    void recordingChanged(bool recording, const std::filesystem::path& logPath) override;

    // Writes a last checkpoint (at the last acceptance, the last moment whose state the run
    // told) and the end, and makes the file durable. Called once the run has ended; the
    // destructor does it for a run that did not.
    void finish();

    const std::filesystem::path& path() const { return path_; }
    const std::optional<FileFailure>& failure() const { return failure_; }

private:
    // Runs a write, and on a failure drops the file, keeping the reason.
    template <typename Write>
    void write(Write&& write);

    std::filesystem::path path_;
    const LineageHistory& lineage_;
    HistoryPacing pacing_;
    std::optional<HistoryRecorder> recorder_;
    std::optional<FileFailure> failure_;
    bool finished_ = false;
    std::int64_t trialStarted_ = 0;
    std::int64_t trialsDone_ = 0;
    // The trials the loop ran itself, outside broods: the clock of the history's checkpoints.
    std::int64_t ordinaryTrials_ = 0;
    // The reference and the run's state at the last moment the run told it whole.
    GeneRecord reference_;
    std::optional<HistoryMoment> lastKnown_;
    // Breeding: whether a brood is on show, and whether the run moved on from it (a pick or a
    // branch) before the next one came.
    bool breeding_ = false;
    bool movedSinceBrood_ = false;
};

}  // namespace codon
