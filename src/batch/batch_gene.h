// The gene a batch command reads: the DNA file's fields and the gene name its file name gives.
#pragma once

#include <string>

#include "genefile/dna_file.h"
#include "genefile/gene_record.h"

namespace codon {

// The name before the first "." of the file's last path component, upper-cased and in
// Shift-JIS: what the interactive program names a gene it loads from the current folder. The
// folder is left out so that a path such as ../pool/X.DNA still names the gene X.
std::string batchGeneName(const std::string& path);

// Reads the DNA file with the path exactly as given; notes, when given, gets what the reading
// noticed. Throws FileFailure, and LineFeedLines for a file whose lines end in LF alone: a batch
// command would otherwise score, draw or evolve the one line it reads as.
GeneRecord loadBatchGene(const std::string& path, GeneFileNotes* notes = nullptr);

}  // namespace codon
