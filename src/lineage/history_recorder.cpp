// Writing the history as the run goes.
#include "lineage/history_recorder.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace codon {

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
    encoder_.add(HistoryCheckpoint{trial, individuals_, referenceIndex_, state.generationCounter,
                                   reference.birthGeneration, state.referenceLifeValue, state.random.state(),
                                   reference.dna});
    lastCheckpointTrial_ = trial;
}

void HistoryRecorder::writeBlock() {
    if (encoder_.empty()) return;
    writer_.append(encoder_.bytes());
    encoder_.clear();
}

}  // namespace codon
