// Trial steps without a screen: mutation, scoring without painting, the record line.
#include "batch/paint_free_stage.h"

#include "genefile/record_log.h"
#include "lifevalue/life_value.h"

namespace codon {

MutationKind PaintFreeStage::mutate(std::string& mutantDna, std::int32_t& generationCounter,
                                    RandomGenerator& random) {
    // The copy is still the reference's text here.
    if (!scorer_.hasReference()) scorer_.setReference(mutantDna);
    return applyMutation(mutantDna, generationCounter, random);
}

float PaintFreeStage::scoreMutant(const std::string& mutantDna) {
    return scorer_.score(mutantDna);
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
