// A series of points over a whole run in bounded memory: when it fills up, every other point
// is dropped and from then on only every second new point is kept, so the series always spans
// the run at an even density.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace codon {

struct SeriesPoint {
    std::int32_t generation = 0;
    float lifeValue = 0.0f;
    std::uint32_t dnaLength = 0;
};

class BoundedSeries {
public:
    // capacity is at least 2.
    explicit BoundedSeries(std::size_t capacity = 4096);

    void add(const SeriesPoint& point);
    // The kept points in order, ending with the latest one added, whether or not its turn came.
    std::vector<SeriesPoint> points() const;
    std::size_t capacity() const { return capacity_; }

private:
    std::size_t capacity_;
    std::vector<SeriesPoint> kept_;
    // Every stride-th point added is kept; the stride doubles at each thinning.
    std::uint64_t stride_ = 1;
    std::uint64_t added_ = 0;
    bool latestKept_ = true;
    SeriesPoint latest_{};
};

}  // namespace codon
