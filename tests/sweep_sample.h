// How much of an exhaustive sweep a test runs: every case in the normal build, every
// sweepStride-th in the sanitizer build (CODON_SWEEP_STRIDE), where each case costs many times
// more and what is looked for is memory and undefined behaviour on every path, which a sample
// reaches as well as the whole.
#pragma once

#ifndef CODON_SWEEP_STRIDE
#define CODON_SWEEP_STRIDE 1
#endif

namespace codon::testing_sweep {

inline constexpr unsigned sweepStride = CODON_SWEEP_STRIDE;
static_assert(sweepStride >= 1, "CODON_SWEEP_STRIDE counts cases: 1 runs every one");

}  // namespace codon::testing_sweep
