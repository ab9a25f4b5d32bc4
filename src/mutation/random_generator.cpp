// The 24-bit linear congruential generator behind every mutation.
#include "mutation/random_generator.h"

#include <cstring>

namespace codon {

namespace {
constexpr std::uint32_t multiplier = 16598013;  // 0xFD43FD
constexpr std::uint32_t increment = 12820163;  // 0xC39EC3
constexpr std::uint32_t stateMask = 0xFFFFFF;
}  // namespace

float RandomGenerator::nextRandom() {
    // Unsigned 32-bit wrapping keeps the low 24 bits of the full product, which is all the
    // state holds.
    state_ = (state_ * multiplier + increment) & stateMask;
    // A 24-bit whole number and a power of two: the quotient is exact in binary32.
    return static_cast<float>(state_) / 16777216.0f;
}

void RandomGenerator::reseedRandom(int n) {
    // The double's bit pattern; memcpy rather than bit_cast, which the browser build's C++
    // library lacks.
    const double value = static_cast<double>(n);
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const auto high = static_cast<std::uint32_t>(bits >> 48) & 0xFFFF;
    const auto middle = static_cast<std::uint32_t>(bits >> 32) & 0xFFFF;
    // The low byte survives, so each mutation's draws also depend on the one before.
    state_ = (state_ & 0xFF) | ((high ^ middle) << 8);
}

}  // namespace codon
