// Writing the history as the run goes.
#include "lineage/history_recorder.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace codon {

// Turns a run's events into records and cuts them into blocks, each opened by a checkpoint except
// the first, which holds the loaded gene alone. A new individual is numbered and sampled before
// any checkpoint of the same call, so that the checkpoint counts it. Records gather in the encoder
// and reach the writer only when the next checkpoint or the end closes their block, so finish has
// to be the last call.
HistoryMoment momentOf(std::int64_t trial, const EvolutionState& state) {
    return HistoryMoment{trial, state.generationCounter, state.referenceLifeValue, state.random.state()};
}

HistoryRecorder::HistoryRecorder(HistoryBlockWriter writer, const GeneRecord& loaded, float lifeValue,
                                 std::uint32_t randomState, HistoryPacing pacing)
    : writer_(std::move(writer)), encoder_(1), pacing_(pacing), referenceLifeValue_(lifeValue) {
    encoder_.add(HistoryStart{loaded.geneName, loaded.parentName, loaded.birthGeneration, lifeValue,
                              randomState & 0xFFFFFF, loaded.dna});
    // Closes the block of the start record and opens the next one at trial 0, with the same low 24
    // bits of the random state.
    writeCheckpoint(loaded, HistoryMoment{0, loaded.birthGeneration, lifeValue, randomState & 0xFFFFFF},
                    false);
}

void HistoryRecorder::addIndividual(const GeneRecord& reference, float lifeValue) {
    const std::uint64_t index = individuals_++;
    const bool rose = lifeValue > referenceLifeValue_;
    referenceLifeValue_ = lifeValue;
    referenceIndex_ = index;
    // The stride doubles as the numbers grow: with samplesBeforeThinning at 65536, individual
    // 200000 gives 200000 / 65536 = 3, floored to 2, so every second number is kept. Below 65536
    // the quotient is 0, and max makes the stride 1, so the remainder below never divides by zero.
    const std::uint64_t stride = std::max<std::uint64_t>(1, std::bit_floor(index /
                                                                           pacing_.samplesBeforeThinning));
    if (rose || index % stride == 0) {
        encoder_.add(HistorySample{index, reference.birthGeneration, lifeValue,
                                   static_cast<std::uint32_t>(reference.dna.size()), rose});
    }
}

void HistoryRecorder::accepted(const GeneRecord& reference, const HistoryMoment& at) {
    addIndividual(reference, at.lifeValue);
    if (at.trial - lastCheckpointTrial_ >= pacing_.checkpointTrials) writeCheckpoint(reference, at, false);
}

void HistoryRecorder::trialFinished(std::int64_t trial, bool accepted, const GeneRecord& reference,
                                    const EvolutionState& state) {
    if (accepted) addIndividual(reference, state.referenceLifeValue);
    if (trial - lastCheckpointTrial_ >= pacing_.checkpointTrials)
        writeCheckpoint(reference, momentOf(trial, state), false);
}

void HistoryRecorder::changed(HistoryRunChange change, const GeneRecord& reference, const HistoryMoment& at,
                              bool unrecorded) {
    if (change.kind == HistoryRunChange::Kind::picked) {
        addIndividual(reference, at.lifeValue);
        // Read after addIndividual, so this is the picked individual's own new number.
        change.individual = referenceIndex_;
    } else if (change.kind == HistoryRunChange::Kind::replay ||
               change.kind == HistoryRunChange::Kind::newFuture) {
        // The next acceptance's parent, and so the reference, is the individual gone back to.
        referenceIndex_ = change.individual;
        // The next individual counts as risen against the one gone back to, not the one left
        // behind.
        referenceLifeValue_ = at.lifeValue;
    }
    change.trial = at.trial;
    change.randomState = at.randomState;
    // The change goes in the block of the checkpoint before it, so that its checkpoint starts the
    // next one, as every checkpoint does.
    encoder_.add(change);
    writeCheckpoint(reference, at, true, change.kind == HistoryRunChange::Kind::picked, unrecorded);
}

void HistoryRecorder::noted(HistoryRunChange change) { encoder_.add(change); }

void HistoryRecorder::checkpoint(const GeneRecord& reference, const HistoryMoment& at) {
    // lastCheckpointTrial_ is 0 from the start, so trial 0 is let through and may get a second
    // checkpoint.
    if (at.trial != lastCheckpointTrial_ || at.trial == 0) writeCheckpoint(reference, at, false);
}

void HistoryRecorder::finish(const GeneRecord& reference, const HistoryMoment* at) {
    if (at != nullptr && at->trial != lastCheckpointTrial_) writeCheckpoint(reference, *at, false);
    // A checkpoint made above is still in memory; it has to be appended before sync can make it
    // durable.
    writeBlock();
    writer_.sync();
}

void HistoryRecorder::writeCheckpoint(const GeneRecord& reference, const HistoryMoment& at,
                                      bool afterChange, bool newReference, bool unrecorded) {
    // Each block starts with a checkpoint, so that a rebuild reads from the block it starts in.
    writeBlock();
    HistoryCheckpoint checkpoint{
        at.trial,     individuals_,   referenceIndex_, at.generationCounter, reference.birthGeneration,
        at.lifeValue, at.randomState, reference.dna};
    checkpoint.afterChange = afterChange;
    checkpoint.newReference = newReference;
    checkpoint.unrecorded = unrecorded;
    encoder_.add(checkpoint);
    lastCheckpointTrial_ = at.trial;
}

void HistoryRecorder::writeBlock() {
    if (encoder_.empty()) return;
    writer_.append(encoder_.bytes());
    encoder_.clear();
}

}  // namespace codon
