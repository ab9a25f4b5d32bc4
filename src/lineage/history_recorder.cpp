// Writing the history as the run goes.
#include "lineage/history_recorder.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace codon {

HistoryPacing historyPacingFor(std::size_t dnaLength) {
    HistoryPacing pacing;
    // A trial reads about the whole text, so this keeps the trials' letters between two
    // checkpoints near 2^25: 65,536 trials of a 512-letter gene, 4,096 of a 8,192-letter one.
    const std::int64_t trials = std::int64_t{1 << 25} / std::max<std::int64_t>(static_cast<std::int64_t>(dnaLength), 512);
    pacing.checkpointTrials = std::clamp<std::int64_t>(trials, 1024, 65536);
    return pacing;
}

HistoryRecorder::HistoryRecorder(HistoryBlockWriter writer, const GeneRecord& loaded, float lifeValue,
                                 std::uint32_t randomState, HistoryPacing pacing)
    : writer_(std::move(writer)), encoder_(1), pacing_(pacing), referenceLifeValue_(lifeValue) {
    encoder_.add(HistoryStart{loaded.geneName, loaded.parentName, loaded.birthGeneration, lifeValue,
                              randomState & 0xFFFFFF, loaded.dna});
    EvolutionState state = startEvolution(loaded, lifeValue);
    state.random.setState(randomState);
    writeCheckpoint(0, loaded, state);
}

void HistoryRecorder::trialFinished(std::int64_t trial, bool accepted, const GeneRecord& reference,
                                    const EvolutionState& state) {
    if (accepted) {
        const std::uint64_t index = individuals_++;
        const float lifeValue = state.referenceLifeValue;
        const bool rose = lifeValue > referenceLifeValue_;
        referenceLifeValue_ = lifeValue;
        referenceIndex_ = index;
        const std::uint64_t stride =
            std::max<std::uint64_t>(1, std::bit_floor(index / pacing_.samplesBeforeThinning));
        if (rose || index % stride == 0) {
            encoder_.add(HistorySample{index, reference.birthGeneration, lifeValue,
                                       static_cast<std::uint32_t>(reference.dna.size()), rose});
        }
    }
    if (trial - lastCheckpointTrial_ >= pacing_.checkpointTrials) writeCheckpoint(trial, reference, state);
}

void HistoryRecorder::finish(std::int64_t trial, const GeneRecord& reference, const EvolutionState& state) {
    if (trial != lastCheckpointTrial_) writeCheckpoint(trial, reference, state);
    writeBlock();
    writer_.sync();
}

void HistoryRecorder::writeCheckpoint(std::int64_t trial, const GeneRecord& reference, const EvolutionState& state) {
    // Each block starts with a checkpoint, so that a rebuild reads from the block it starts in.
    writeBlock();
    HistoryCheckpoint checkpoint{trial,
                                 individuals_,
                                 referenceIndex_,
                                 state.generationCounter,
                                 reference.birthGeneration,
                                 state.referenceLifeValue,
                                 state.random.state(),
                                 false,
                                 0,
                                 0,
                                 {}};
    const std::string& dna = reference.dna;
    if (checkpointsWritten_ % pacing_.wholeTextEvery == 0) {
        checkpoint.dna = dna;
    } else {
        const std::string& before = lastCheckpointDna_;
        const std::size_t limit = std::min(before.size(), dna.size());
        const std::size_t prefix = static_cast<std::size_t>(
            std::mismatch(dna.begin(), dna.begin() + static_cast<std::ptrdiff_t>(limit), before.begin()).first -
            dna.begin());
        const std::size_t suffixLimit = limit - prefix;
        const std::size_t suffix = static_cast<std::size_t>(
            std::mismatch(dna.rbegin(), dna.rbegin() + static_cast<std::ptrdiff_t>(suffixLimit), before.rbegin())
                .first -
            dna.rbegin());
        checkpoint.delta = true;
        checkpoint.keptPrefix = static_cast<std::uint32_t>(prefix);
        checkpoint.keptSuffix = static_cast<std::uint32_t>(suffix);
        checkpoint.dna = dna.substr(prefix, dna.size() - prefix - suffix);
    }
    encoder_.add(checkpoint);
    lastCheckpointDna_ = dna;
    lastCheckpointTrial_ = trial;
    ++checkpointsWritten_;
}

void HistoryRecorder::writeBlock() {
    if (encoder_.empty()) return;
    writer_.append(encoder_.bytes());
    encoder_.clear();
}

}  // namespace codon
