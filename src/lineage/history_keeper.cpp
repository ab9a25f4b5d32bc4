// Following an interactive run into its history file.
#include "lineage/history_keeper.h"

#include <utility>

#include "evolution/brood.h"

namespace codon {

HistoryKeeper::HistoryKeeper(std::filesystem::path path, const LineageHistory& lineage,
                             HistoryPacing pacing)
    : path_(std::move(path)), lineage_(lineage), pacing_(pacing) {}

HistoryKeeper::~HistoryKeeper() {
    try {
        finish();
    } catch (...) {
        // finish keeps its failure; a destructor has nobody to tell.
    }
}

template <typename Write>
void HistoryKeeper::write(Write&& write) {
    if (!recorder_) return;
    try {
        write(*recorder_);
    } catch (const FileFailure& failure) {
        failure_ = failure;
        recorder_.reset();
    }
}

void HistoryKeeper::trialStarting(std::int64_t trial) { trialStarted_ = trial; }

void HistoryKeeper::trialFinished(std::int64_t trial, const TrialResult& result,
                                  const std::string& mutantDna) {
    (void)result;
    (void)mutantDna;
    trialsDone_ = trial;
    // A brood's trials are not the loop's: a replay never runs them, and jumps over them at the
    // checkpoint of the change that ends the brood.
    if (!breeding_) ++ordinaryTrials_;
}

void HistoryKeeper::referenceChanged(const GeneRecord& record, float lifeValue, std::uint32_t randomState,
                                     ReferenceChange why) {
    reference_ = record;
    if (why == ReferenceChange::loaded) {
        if (recorder_ || failure_ || finished_) return;
        try {
            recorder_.emplace(HistoryBlockWriter::create(path_), record, lifeValue, randomState, pacing_);
        } catch (const FileFailure& failure) {
            failure_ = failure;
        }
        lastKnown_ = HistoryMoment{0, record.birthGeneration, lifeValue, randomState};
        return;
    }
    // After an acceptance or a pick the counter is the trial's number, which is the reference's
    // birth generation; a branch (an undo among them) sets it back to the birth generation too.
    // The moment is counted in the loop's own trials, which a replay runs: a brood's are not
    // among them, and an undo, which takes the run's trial number back, does not take them back.
    const HistoryMoment at{ordinaryTrials_, record.birthGeneration, lifeValue, randomState};
    lastKnown_ = at;
    write([&](HistoryRecorder& recorder) {
        const bool newIndividual = lineage_.size() > recorder.individuals();
        switch (why) {
        case ReferenceChange::accepted:
            recorder.accepted(record, at);
            break;
        case ReferenceChange::picked:
            recorder.changed(HistoryRunChange{HistoryRunChange::Kind::picked, 0, 0, 0, {}}, record, at);
            movedSinceBrood_ = true;
            break;
        case ReferenceChange::branched:
        case ReferenceChange::branchedAnew:
            if (newIndividual) {
                // A branch to an individual the lineage did not hold (an undo's return to the
                // reference before a pick): it is kept as a new one, which made no record line.
                recorder.changed(HistoryRunChange{HistoryRunChange::Kind::picked, 0, 0, 0, "branched to"},
                                 record, at, true);
            } else {
                // Either way the run goes on from the state told, which the checkpoint keeps: a
                // replay's is the individual's own, a new future's the generator as it was.
                const auto kind = why == ReferenceChange::branched ? HistoryRunChange::Kind::replay
                                                                   : HistoryRunChange::Kind::newFuture;
                recorder.changed(HistoryRunChange{kind, 0, lineage_.currentIndex(), 0, {}}, record, at);
            }
            movedSinceBrood_ = true;
            break;
        case ReferenceChange::loaded:
            break;
        }
    });
}

void HistoryKeeper::broodChanged(const Brood* brood) {
    if (brood == nullptr) {
        breeding_ = false;
        return;
    }
    const HistoryMoment at{ordinaryTrials_, brood->counterBefore, brood->referenceLifeValue,
                           brood->randomStateBefore};
    write([&](HistoryRecorder& recorder) {
        if (breeding_ && !movedSinceBrood_) {
            // The brood before was passed over whole: its trials happened and none was taken.
            recorder.changed(
                HistoryRunChange{HistoryRunChange::Kind::passedOver, 0, recorder.referenceIndex(), 0, {}},
                reference_, at);
        } else {
            recorder.checkpoint(reference_, at);
        }
    });
    breeding_ = true;
    movedSinceBrood_ = false;
}

void HistoryKeeper::geneRenamed(const GeneRecord& record) {
    reference_.geneName = record.geneName;
    reference_.parentName = record.parentName;
    write([&](HistoryRecorder& recorder) {
        recorder.noted(HistoryRunChange{HistoryRunChange::Kind::renamed, trialStarted_,
                                        recorder.referenceIndex(), 0,
                                        record.geneName + "\t" + record.parentName});
    });
}

void HistoryKeeper::geneSaved(const std::filesystem::path& file,
                              const std::optional<std::filesystem::path>& keptOld) {
    (void)keptOld;
    write([&](HistoryRecorder& recorder) {
        recorder.noted(HistoryRunChange{HistoryRunChange::Kind::saved, trialStarted_,
                                        recorder.referenceIndex(), 0, file.filename().string()});
    });
}

void HistoryKeeper::recordingChanged(bool recording, const std::filesystem::path& logPath) {
    (void)logPath;
    const auto kind = recording ? HistoryRunChange::Kind::recordingStarted
                                : HistoryRunChange::Kind::recordingStopped;
    write([&](HistoryRecorder& recorder) {
        recorder.noted(HistoryRunChange{kind, trialStarted_, recorder.referenceIndex(), 0, {}});
    });
}

void HistoryKeeper::finish() {
    if (finished_) return;
    finished_ = true;
    write([&](HistoryRecorder& recorder) {
        recorder.noted(
            HistoryRunChange{HistoryRunChange::Kind::ended, trialsDone_, recorder.referenceIndex(), 0, {}});
        recorder.finish(reference_, lastKnown_ ? &*lastKnown_ : nullptr);
    });
    recorder_.reset();
}

}  // namespace codon
