// Loading a gene for a batch command.
#include "batch/batch_gene.h"

#include <filesystem>

#include "genefile/dna_file.h"
#include "genefile/file_names.h"
#include "machine/charset.h"

namespace codon {

std::string batchGeneName(const std::string& path) {
    const std::string lastComponent = std::filesystem::path(path).filename().string();
    // A name that is not UTF-8 is taken as the Shift-JIS bytes it most likely already is.
    const std::string shiftJis = utf8ToShiftJis(lastComponent).value_or(lastComponent);
    return deriveFileNames(makeCommandText({shiftJis})).geneName;
}

GeneRecord loadBatchGene(const std::string& path, GeneFileNotes* notes) {
    GeneRecord record;
    const GeneFileNotes read = readGeneFile(path, record);
    if (read.lineFeedInLine) throw LineFeedLines(path);
    if (notes != nullptr) *notes = read;
    record.geneName = batchGeneName(path);
    return record;
}

}  // namespace codon
