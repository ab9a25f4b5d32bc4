// What the interactive command keeps beside a run and does when the run ends: the recovery copy
// and its last write, and the status that a signal gives.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "evolution/evolution_loop.h"
#include "evolution/observer_fan_out.h"
#include "recovery/recovery_copy.h"

namespace codon {

class RecoveryKeeping {
public:
    // Keeps a copy in the recovery folder when wanted and the environment gives a folder (when it
    // gives none, standard error says so and the run goes on without). The copies are tied to
    // the folder of the run's gene file; a run resumed from a copy carries on that copy's origin.
    explicit RecoveryKeeping(bool wanted, std::filesystem::path geneFolder = {},
                             std::optional<std::int32_t> baseGeneration = std::nullopt);

    // Adds the copy to the run's observers. Once the gene is loaded, a copy of its name made from
    // the same folder that an earlier run kept with a higher life value is told of on standard error and, when given,
    // to showNotice (the window's title).
    void follow(ObserverFanOut& observers, std::function<void(const std::string&)> showNotice = nullptr);

    // Once the run is over: the final copy of the outcome's record, and on standard error the
    // one line that says where it is (or why it could not be written). Nothing when no gene was
    // loaded.
    void finish(const ProgramOutcome& outcome);
    // The same for a run that ended by an exception: the last reference the copy was told of.
    void finishAbruptly();
    // True once a final copy that was wanted could not be written: the run's status says so.
    bool failed() const { return failed_; }

private:
    void keep(const GeneRecord& record);

    std::filesystem::path folder_;
    std::filesystem::path geneFolder_;
    std::unique_ptr<RecoveryCopy> copy_;
    bool finished_ = false;
    bool failed_ = false;
};

// Counts the failures a run went on after (a save, a SAVE-AS, the record log, a gene file whose
// lines end in LF alone), which standard error has been told of, so that the run ends with
// status 1 for them.
class RunFailureCount : public ProgressObserver {
public:
    void runFailed(const std::string& problem) override {
        (void)problem;
        ++count_;
    }
    // A gene read as one line is no success either, though the run went on with what it read.
    void lineFeedGeneFile(const std::string& fileNameUtf8) override {
        (void)fileNameUtf8;
        ++count_;
    }
    int count() const { return count_; }

private:
    int count_ = 0;
};

// The run's status with what went wrong beside it: a run that would end with 0 ends with 1
// when a save, the record log or the recovery copy failed on the way.
int statusAfterFailures(int status, const RunFailureCount& failures, const RecoveryKeeping& recovery);

// The outcome's exit status, with the break key given as 128 + the signal's number when a
// signal ended the run.
int exitStatusOf(const ProgramOutcome& outcome);

}  // namespace codon
