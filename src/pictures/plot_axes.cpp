// Ranges and round ticks for the lineage plots.
#include "pictures/plot_axes.h"

#include <algorithm>
#include <cmath>

namespace codon {

// Settles the range of an axis, falling back to 0 to 1 when the bounds are reversed, and picks the
// round ticks inside such a range.
AxisRange dataRange(double low, double high) {
    if (high < low) return {0.0, 1.0};
    if (high == low) return {low - 1.0, high + 1.0};
    return {low, high};
}

std::vector<double> wholeNumberTicks(AxisRange range, int maxTicks) {
    std::vector<double> ticks;
    const double span = range.high - range.low;
    if (!(span > 0.0) || maxTicks < 1) return ticks;
    const double rough = span / maxTicks;
    // For 0 to 53 and 5 ticks, rough is 10.6 and step starts at 10; factor 2 is the first to reach
    // it, giving 0, 20, 40.
    double step = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (step * factor >= rough) {
            step *= factor;
            break;
        }
    }
    step = std::max(step, 1.0);
    for (double tick = std::ceil(range.low / step) * step; tick <= range.high; tick += step) {
        ticks.push_back(tick);
    }
    return ticks;
}

}  // namespace codon
