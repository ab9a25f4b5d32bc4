// The codon table: 61 drawing codons numbered 0-60, three skip codons, and "no codon".
#pragma once

#include <array>
#include <string_view>

namespace codon {

constexpr int skipCodon = -1;
constexpr int noCodon = -2;

namespace detail {
// Letter order of the table: A, G, T, C; 4 for any other byte.
inline constexpr int otherLetter = 4;
constexpr std::array<unsigned char, 256> buildLetterIndex() {
    std::array<unsigned char, 256> index{};
    for (auto& entry : index) entry = otherLetter;
    index['A'] = 0;
    index['G'] = 1;
    index['T'] = 2;
    index['C'] = 3;
    return index;
}

// Values count up in table order (first letter slowest) and pass over the three skip codons,
// so the table is built from that rule rather than typed in. It is indexed by five "letters"
// per place, the fifth being any other byte, so a lookup needs no branch: codons are read in
// random order and a mispredicted branch per letter cost more than the rest of the step.
constexpr std::array<signed char, 125> buildTable() {
    std::array<signed char, 125> table{};
    int next = 0;
    for (int first = 0; first < 5; ++first) {
        for (int second = 0; second < 5; ++second) {
            for (int third = 0; third < 5; ++third) {
                signed char& entry = table[first * 25 + second * 5 + third];
                const bool isCodon = first < 4 && second < 4 && third < 4;
                const bool isSkip = first == 0 && ((second == 2 && (third == 2 || third == 3)) ||
                                                   (second == 3 && third == 2));
                if (!isCodon) {
                    entry = noCodon;
                } else if (isSkip) {
                    entry = skipCodon;
                } else {
                    entry = static_cast<signed char>(next++);
                }
            }
        }
    }
    return table;
}

inline constexpr std::array<unsigned char, 256> letterIndex = buildLetterIndex();
inline constexpr std::array<signed char, 125> codonTable = buildTable();

// The value of the three bytes at codon.
constexpr int codonValueAt(const char* codon) {
    return codonTable[letterIndex[static_cast<unsigned char>(codon[0])] * 25 +
                      letterIndex[static_cast<unsigned char>(codon[1])] * 5 +
                      letterIndex[static_cast<unsigned char>(codon[2])]];
}
static_assert(codonValueAt("AAA") == 0 && codonValueAt("CCC") == 60 && codonValueAt("ATG") == 9 &&
              codonValueAt("ACA") == 10);
static_assert(codonValueAt("ATT") == skipCodon && codonValueAt("ATC") == skipCodon &&
              codonValueAt("ACT") == skipCodon);
static_assert(codonValueAt("AAU") == noCodon);

}  // namespace detail

// 0..60 for a drawing codon, -1 for "ATT", "ATC", "ACT", -2 for any text that is not exactly
// one of the 64 codons over A, G, T, C.
inline int codonValue(std::string_view codon) {
    return codon.size() == 3 ? detail::codonValueAt(codon.data()) : noCodon;
}

}  // namespace codon
