// Trial steps without a screen: mutation, scoring without painting, the record line.
#include "batch/paint_free_stage.h"

#include "genefile/record_log.h"
#include "lifevalue/life_value.h"

namespace codon {

MutationKind PaintFreeStage::mutate(std::string& mutantDna, std::int32_t& generationCounter,
                                    RandomGenerator& random) {
    // The copy is still the reference's text here.
    if (!scorer_.hasReference()) scorer_.setReference(mutantDna);
    return applyMutation(mutantDna, generationCounter, random, &edit_);
}

MutationKind PaintFreeStage::mutateInPlace(std::string& dna, std::int32_t& generationCounter,
                                           RandomGenerator& random, std::string& removedBytes) {
    if (!scorer_.hasReference()) scorer_.setReference(dna);
    return applyMutation(dna, generationCounter, random, &edit_, &removedBytes);
}

float PaintFreeStage::scoreMutant(const std::string& mutantDna) {
    // Every mutant of this stage is the reference changed by the edit just made.
    return scorer_.score(mutantDna, edit_.at, editSharedEnd(edit_, mutantDna.size()));
}

void PaintFreeStage::mutantAccepted(const GeneRecord& record, float lifeValue) {
    scorer_.acceptLastScored(record.dna);
    if (log_ == nullptr || !log_->isOpen()) return;
    try {
        log_->appendRecord(record.dna, record.birthGeneration, lifeValue);
    } catch (const FileFailure& failure) {
        recordFailure_ = failure;
    }
}

}  // namespace codon
