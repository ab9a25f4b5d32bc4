// The reading of a DNA text through the virtual sink interface.
#include "expression/gene_reader.h"

namespace codon {

void interpretGene(std::string_view dna, ExpressionSink& sink) { readGene(dna, sink); }

}  // namespace codon
