// Gathering the insight panel's figures as the run goes.
#include "insight/run_insight.h"

namespace codon {

// Collects the figures of a run from its notifications and hands them out as one consistent copy.
// Each method takes mutex_ for its whole length, so a snapshot never shows a half-made update. A
// mutant's DNA is copied only on request: snapshot raises mutantWanted_, and the next finished
// trial fills in the mutant and lowers it.
void RunInsight::trialFinished(std::int64_t, const TrialResult& result, const std::string& mutantDna) {
    std::lock_guard lock(mutex_);
    // Kinds are numbered from 1 here, so kind 1 counts in kinds[0]; a kind outside the array still
    // counts in the totals below.
    const int kind = static_cast<int>(result.kind) - 1;
    if (kind >= 0 && kind < static_cast<int>(current_.kinds.size())) {
        ++current_.kinds[kind].tried;
        if (result.accepted) ++current_.kinds[kind].accepted;
    }
    ++current_.trials;
    if (result.accepted) ++current_.acceptances;
    if (mutantWanted_) {
        mutantWanted_ = false;
        current_.mutantKnown = true;
        current_.mutantDna = mutantDna;
        current_.mutantGeneration = result.trialNumber;
        current_.mutantLifeValue = result.mutantLifeValue;
    }
}

void RunInsight::referenceChanged(const GeneRecord& record, float lifeValue, std::uint32_t,
                                  ReferenceChange) {
    std::lock_guard lock(mutex_);
    current_.geneName = record.geneName;
    current_.referenceDna = record.dna;
    current_.referenceGeneration = record.birthGeneration;
    current_.referenceLifeValue = lifeValue;
    series_.add({record.birthGeneration, lifeValue, static_cast<std::uint32_t>(record.dna.size())});
}

void RunInsight::geneRenamed(const GeneRecord& record) {
    std::lock_guard lock(mutex_);
    current_.geneName = record.geneName;
}

void RunInsight::recordingChanged(bool recording, const std::filesystem::path& logPath) {
    std::lock_guard lock(mutex_);
    current_.recording = recording;
    current_.recordLogPath = logPath;
}

void RunInsight::mutantsShownChanged(bool shown) {
    std::lock_guard lock(mutex_);
    current_.mutantsHidden = !shown;
}

InsightSnapshot RunInsight::snapshot(bool wantMutant) {
    std::lock_guard lock(mutex_);
    // The or keeps an earlier request pending when this caller wants no mutant. The copy returned
    // now holds the mutant of an earlier request, if any.
    mutantWanted_ = mutantWanted_ || wantMutant;
    InsightSnapshot copy = current_;
    copy.series = series_.points();
    return copy;
}

}  // namespace codon
