// The codon table: 61 drawing codons numbered 0-60, three skip codons, and "no codon".
#pragma once

#include <string_view>

namespace codon {

constexpr int skipCodon = -1;
constexpr int noCodon = -2;

// 0..60 for a drawing codon, -1 for "ATT", "ATC", "ACT", -2 for any text that is not exactly
// one of the 64 codons over A, G, T, C.
int codonValue(std::string_view codon);

}  // namespace codon
