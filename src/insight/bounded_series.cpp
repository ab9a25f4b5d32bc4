// Thinning of the run's series.
#include "insight/bounded_series.h"

#include <algorithm>

namespace codon {

BoundedSeries::BoundedSeries(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 2)) {
    kept_.reserve(capacity_);
}

void BoundedSeries::add(const SeriesPoint& point) {
    latest_ = point;
    latestKept_ = added_ % stride_ == 0;
    ++added_;
    if (!latestKept_) return;
    if (kept_.size() == capacity_) {
        // Keep the points whose index is a multiple of the doubled stride: indexes 0, 2, 4...
        std::size_t out = 0;
        for (std::size_t in = 0; in < kept_.size(); in += 2) kept_[out++] = kept_[in];
        kept_.resize(out);
        stride_ *= 2;
        latestKept_ = (added_ - 1) % stride_ == 0;
        if (!latestKept_) return;
    }
    kept_.push_back(point);
}

std::vector<SeriesPoint> BoundedSeries::points() const {
    std::vector<SeriesPoint> result = kept_;
    if (!latestKept_ && added_ > 0) result.push_back(latest_);
    return result;
}

}  // namespace codon
