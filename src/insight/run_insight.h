// What the window's insight panel shows of a run: tallies per mutation kind, the reference and
// the latest mutant, and the run's life value and length over generations. It is fed on the
// program's thread and read on the window's, so every read is a snapshot taken under a lock.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "insight/bounded_series.h"
#include "evolution/host.h"

namespace codon {

struct KindTally {
    std::uint64_t tried = 0;
    std::uint64_t accepted = 0;
};

struct InsightSnapshot {
    std::string geneName;
    bool recording = false;
    std::filesystem::path recordLogPath;
    // Space has hidden the mutants.
    bool mutantsHidden = false;
    // Indexed by MutationKind - 1.
    std::array<KindTally, 5> kinds{};
    std::uint64_t trials = 0;
    std::uint64_t acceptances = 0;
    std::vector<SeriesPoint> series;

    std::string referenceDna;
    std::int32_t referenceGeneration = 0;
    float referenceLifeValue = 0.0f;

    // The latest mutant as it was when the snapshot before this one asked for it; empty until
    // then.
    bool mutantKnown = false;
    std::string mutantDna;
    std::int32_t mutantGeneration = 0;
    float mutantLifeValue = 0.0f;
};

class RunInsight : public ProgressObserver {
public:
    explicit RunInsight(std::size_t seriesCapacity = 4096) : series_(seriesCapacity) {}

    void trialFinished(std::int64_t trial, const TrialResult& result,
                       const std::string& mutantDna) override;
    void referenceChanged(const GeneRecord& record, float lifeValue, std::uint32_t randomState,
                          ReferenceChange why) override;
    void geneRenamed(const GeneRecord& record) override;
    void recordingChanged(bool recording, const std::filesystem::path& logPath) override;
    void mutantsShownChanged(bool shown) override;

    // Everything gathered so far. With wantMutant the next trial's mutant is kept for the
    // snapshot after this one: copying every mutant's DNA would cost the trials time for
    // nothing nobody looks at.
    InsightSnapshot snapshot(bool wantMutant);

private:
    mutable std::mutex mutex_;
    InsightSnapshot current_;
    BoundedSeries series_;
    bool mutantWanted_ = false;
};

}  // namespace codon
