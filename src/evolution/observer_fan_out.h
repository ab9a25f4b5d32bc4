// Passes every progress call on to several observers in turn, so that what a front-end keeps
// beside the run (a recovery copy, the history, a panel) can follow it without the front-end
// knowing of each.
#pragma once

#include <vector>

#include "evolution/host.h"

namespace codon {

// Each override walks one shared list and hands the same arguments to every observer on it,
// returning once the last has answered. An exception from one observer is not caught here, so
// those after it miss that call and the caller gets the exception. With an empty list each call
// does nothing. A call newly added to the base is passed on only once it has an override here.
class ObserverFanOut : public ProgressObserver {
public:
    ObserverFanOut() = default;
    // The pointers are taken unchecked and dereferenced at every call, so none may be null.
    explicit ObserverFanOut(std::vector<ProgressObserver*> observers) : observers_(std::move(observers)) {}

    // Observers are called in the order they were added; none is owned.
    void add(ProgressObserver& observer) { observers_.push_back(&observer); }

    void trialStarting(std::int64_t trial) override {
        for (ProgressObserver* observer : observers_) observer->trialStarting(trial);
    }
    void keyHandled(std::int64_t trial) override {
        for (ProgressObserver* observer : observers_) observer->keyHandled(trial);
    }
    void trialFinished(std::int64_t trial, const TrialResult& result,
                       const std::string& mutantDna) override {
        for (ProgressObserver* observer : observers_) observer->trialFinished(trial, result, mutantDna);
    }
    void referenceChanged(const GeneRecord& record, float lifeValue, std::uint32_t randomState,
                          ReferenceChange why) override {
        for (ProgressObserver* observer : observers_) {
            observer->referenceChanged(record, lifeValue, randomState, why);
        }
    }
    // The pointer goes on as it came, null included, so an observer must test it before use.
    void broodChanged(const Brood* brood) override {
        for (ProgressObserver* observer : observers_) observer->broodChanged(brood);
    }
    void geneRenamed(const GeneRecord& record) override {
        for (ProgressObserver* observer : observers_) observer->geneRenamed(record);
    }
    void geneSaved(const std::filesystem::path& file,
                   const std::optional<std::filesystem::path>& keptOld) override {
        for (ProgressObserver* observer : observers_) observer->geneSaved(file, keptOld);
    }
    void mutantsShownChanged(bool shown) override {
        for (ProgressObserver* observer : observers_) observer->mutantsShownChanged(shown);
    }
    void recordingChanged(bool recording, const std::filesystem::path& logPath) override {
        for (ProgressObserver* observer : observers_) observer->recordingChanged(recording, logPath);
    }
    // When a log stops short, recordAcceptance sends recordingChanged, this and then runFailed.
    // With observers A and B, both get the first before A gets the second.
    void recordLogStopped(const std::filesystem::path& logPath, const std::string& reason) override {
        for (ProgressObserver* observer : observers_) observer->recordLogStopped(logPath, reason);
    }
    void runFailed(const std::string& problem) override {
        for (ProgressObserver* observer : observers_) observer->runFailed(problem);
    }
    void lineFeedGeneFile(const std::string& fileNameUtf8) override {
        for (ProgressObserver* observer : observers_) observer->lineFeedGeneFile(fileNameUtf8);
    }

private:
    // Observers must outlive their use here, and one added twice is called twice. Adding during a
    // call could reallocate the vector under the running loop.
    std::vector<ProgressObserver*> observers_;
};

}  // namespace codon
