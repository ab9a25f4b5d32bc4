// Trial steps without a screen: mutation, scoring from rectangles, the record line.
#include "batch/paint_free_stage.h"

#include "expression/expression.h"
#include "genefile/record_log.h"
#include "lifevalue/life_value.h"

namespace codon {

float lifeValueWithoutPainting(std::string_view dna) {
    return lifeValueOfRects(clippedCreatureRects(dna));
}

MutationKind PaintFreeStage::mutate(std::string& mutantDna, std::int32_t& generationCounter,
                                    RandomGenerator& random) {
    return applyMutation(mutantDna, generationCounter, random);
}

float PaintFreeStage::scoreMutant(const std::string& mutantDna) {
    clippedCreatureRects(mutantDna, rects_);
    return lifeValueOfRects(rects_);
}

void PaintFreeStage::mutantAccepted(const GeneRecord& record, float lifeValue) {
    if (log_ == nullptr || !log_->isOpen()) return;
    try {
        log_->appendRecord(record.dna, record.birthGeneration, lifeValue);
    } catch (const FileFailure& failure) {
        recordFailure_ = failure;
    }
}

}  // namespace codon
