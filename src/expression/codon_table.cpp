// The codon table, looked up by a direct index built from the three letters.
#include "expression/codon_table.h"

#include <array>

namespace codon {
namespace {

// Letter order of the table: A, G, T, C; -1 for any other byte.
constexpr int letterIndex(unsigned char letter) {
    switch (letter) {
        case 'A': return 0;
        case 'G': return 1;
        case 'T': return 2;
        case 'C': return 3;
        default: return -1;
    }
}

// Values count up in table order (first letter slowest) and pass over the three skip codons,
// so the table is built from that rule rather than typed in.
constexpr std::array<int, 64> buildTable() {
    std::array<int, 64> table{};
    const int atT = 0 * 16 + 2 * 4 + 2;  // ATT
    const int atC = 0 * 16 + 2 * 4 + 3;  // ATC
    const int acT = 0 * 16 + 3 * 4 + 2;  // ACT
    int next = 0;
    for (int index = 0; index < 64; ++index) {
        if (index == atT || index == atC || index == acT) {
            table[index] = skipCodon;
        } else {
            table[index] = next++;
        }
    }
    return table;
}

constexpr std::array<int, 64> codonTable = buildTable();

static_assert(codonTable[0] == 0, "AAA");
static_assert(codonTable[63] == 60, "CCC");
static_assert(codonTable[0 * 16 + 2 * 4 + 1] == 9, "ATG");
static_assert(codonTable[0 * 16 + 3 * 4 + 0] == 10, "ACA");

}  // namespace

int codonValue(std::string_view codon) {
    if (codon.size() != 3) return noCodon;
    const int first = letterIndex(static_cast<unsigned char>(codon[0]));
    const int second = letterIndex(static_cast<unsigned char>(codon[1]));
    const int third = letterIndex(static_cast<unsigned char>(codon[2]));
    if (first < 0 || second < 0 || third < 0) return noCodon;
    return codonTable[first * 16 + second * 4 + third];
}

}  // namespace codon
