// The genes the benchmarks run on: a bundled one, a 600-letter evolved one and a long one.
#pragma once

#include <string>

#include "genefile/gene_record.h"

namespace codon::bench {

// Paths relative to the source tree.
inline constexpr const char* bundledGene = "samples/NUKL.DNA";
inline constexpr const char* evolvedGene = "bench/data/EVOLVED600.DNA";
// NUKL after 30,000 trials of evolve: 32,662 letters, near the longest text.
inline constexpr const char* longGene = "bench/data/GROWN32K.DNA";

// Reads a gene of the source tree; throws when it cannot be read.
GeneRecord loadGene(const std::string& relativePath);

// The evolved gene's DNA repeated and cut to length letters, for measuring how a trial's cost
// grows with the length of the gene.
std::string dnaOfLength(std::size_t length);

}  // namespace codon::bench
