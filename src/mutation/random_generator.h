// The system's one pseudo-random generator: a 24-bit linear congruential generator with
// explicit state, reseeded by every mutation.
#pragma once

#include <cstdint>

namespace codon {

class RandomGenerator {
public:
    static constexpr std::uint32_t startState = 0x050000;

    // Advances the state and returns state / 2^24 in [0, 1).
    float nextRandom();
    // Replaces bits 8-23 of the state with the XOR of the top two 16-bit words of n as a
    // double, keeping bits 0-7.
    void reseedRandom(int n);

    std::uint32_t state() const { return state_; }
    void setState(std::uint32_t state) { state_ = state & 0xFFFFFF; }

private:
    std::uint32_t state_ = startState;
};

// Whether two states give the same draws from a mutation on: its reseed keeps only the low byte.
inline bool sameAfterReseed(std::uint32_t a, std::uint32_t b) { return (a & 0xFF) == (b & 0xFF); }

}  // namespace codon
