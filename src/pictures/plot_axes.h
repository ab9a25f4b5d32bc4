// The axes of a lineage plot: value ranges and evenly spaced round ticks.
#pragma once

#include <cstdint>
#include <vector>

namespace codon {

struct AxisRange {
    double low = 0.0;
    double high = 1.0;
};

// Round tick values (1, 2 or 5 times a power of ten apart, never less than 1 apart) covering
// [low, high], at most about maxTicks of them, each inside the range.
std::vector<double> wholeNumberTicks(AxisRange range, int maxTicks);

// The range shown for whole-number data from low to high: never empty, widened by one on each
// side when all values are equal.
AxisRange dataRange(double low, double high);

}  // namespace codon
