// The SplitMix64 generator and the random genes made from it.
#include "batch/random_genes.h"

namespace codon {

std::uint64_t splitMix64(std::uint64_t& state) {
    state += 0x9E3779B97F4A7C15u;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

std::string randomGene(std::uint64_t seed, std::uint64_t number, std::size_t length) {
    // The number-th output from seed is the mix of seed + number * increment, reached at once.
    std::uint64_t start = seed + (number - 1) * 0x9E3779B97F4A7C15u;
    std::uint64_t state = splitMix64(start);
    static constexpr char letters[4] = {'A', 'C', 'G', 'T'};
    std::string dna(length, 'A');
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (i % 32 == 0) bits = splitMix64(state);
        dna[i] = letters[bits >> 62];
        bits <<= 2;
    }
    return dna;
}

}  // namespace codon
