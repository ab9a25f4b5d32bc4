// The random start genes of a search, from a generator of our own that gives the same genes
// for the same seed on every machine.
#pragma once

#include <cstdint>
#include <string>

namespace codon {

// SplitMix64: adds 0x9E3779B97F4A7C15 to the state and returns the state mixed as
//   z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;  z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
//   z ^ (z >> 31)
// in 64-bit unsigned arithmetic.
std::uint64_t splitMix64(std::uint64_t& state);

// Random gene number (from 1) of a search with seed: its generator starts from the
// number-th output of SplitMix64 started from seed, so each gene is made alone, whatever the
// others; each further output gives 32 letters, two bits each from the most significant down,
// 00 A, 01 C, 10 G, 11 T.
std::string randomGene(std::uint64_t seed, std::uint64_t number, std::size_t length);

}  // namespace codon
