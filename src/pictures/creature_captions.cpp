// The caption texts of film frames and sheet tiles.
#include "pictures/creature_captions.h"

#include "machine/charset.h"
#include "machine/number_print.h"

namespace codon {

std::string generationCaption(std::int32_t birthGeneration) {
    return sjis("誕生世代") + " generation" + numberPrintText(birthGeneration);
}

std::string lifeValueCaption(float lifeValue) {
    return sjis("生命値") + " life value" + numberPrintText(lifeValue);
}

}  // namespace codon
