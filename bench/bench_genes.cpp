// Loading the benchmark genes from the source tree.
#include "bench_genes.h"

#include <filesystem>

#include "genefile/dna_file.h"

namespace codon::bench {

GeneRecord loadGene(const std::string& relativePath) {
    const std::filesystem::path path = std::filesystem::path(CODON_SOURCE_DIR) / relativePath;
    GeneRecord record;
    // The file name without its folder and extension: samples/NUKL.DNA gives NUKL.
    record.geneName = path.stem().string();
    readGeneFile(path, record);
    return record;
}

std::string dnaOfLength(std::size_t length) {
    const std::string source = loadGene(evolvedGene).dna;
    std::string dna;
    while (dna.size() < length) dna += source;
    // The last copy usually overshoots: from a 600-letter gene, a length of 1000 takes two copies
    // and 200 letters are cut here.
    dna.resize(length);
    return dna;
}

}  // namespace codon::bench
