// Fuzz target for the DNA file reader: any bytes either load or fail with a file failure, and a
// loaded gene written out again reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "genefile/dna_file.h"
#include "genefile/file_failure.h"
#include "genefile/gene_record.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    codon::GeneRecord record;
    record.dna = "ACGT";
    try {
        codon::loadGeneFile(bytes, record);
    } catch (const codon::FileFailure&) {
        return 0;
    }
    check(record.parentName.size() <= codon::maxTextLength);
    check(record.dna.size() <= codon::maxTextLength);
    check(record.dna.find('\0') == std::string::npos);

    // A value holds a CR only after a LF, and a LF at the end of a value would take the written
    // line's CR into the line, so only texts without a LF are expected to come back unchanged.
    if (record.parentName.find('\n') != std::string::npos || record.dna.find('\n') != std::string::npos) {
        return 0;
    }
    codon::GeneRecord again;
    codon::loadGeneFile(codon::geneFileBytes(record.birthGeneration, record.parentName, record.dna), again);
    check(again.birthGeneration == record.birthGeneration);
    check(again.parentName == record.parentName);
    check(again.dna == record.dna);
    return 0;
}
