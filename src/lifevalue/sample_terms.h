// The life value's terms of one grid of samples, block by block and mirror group by mirror
// group, kept so that a grid differing from it in a few samples is scored from them.
#pragma once

#include <array>

#include "lifevalue/life_value.h"

namespace codon {

class SampleTerms {
public:
    // Scores every block and mirror group of grid and keeps them with the grid.
    void setGrid(const SampleGrid& grid);
    const SampleGrid& grid() const { return grid_; }

    // Makes these the terms of grid, found from those of another grid by scoring again only the
    // blocks and mirror groups that hold a sample in which the two differ (a mutant mostly
    // changes a few rectangles of its creature); returns lifeValueOfSamples(grid) (the border
    // test is the caller's).
    float rescore(const SampleTerms& from, const SampleGrid& grid);
    // lifeValueOfSamples of the grid kept.
    float value() const { return static_cast<float>(total_); }

private:
    SampleGrid grid_{};
    std::array<int, 16> blockTerms_{};  // 4 x 4 blocks, by 4 * bi + bj
    std::array<int, 64> groupTerms_{};  // 8 x 8 mirror groups, by 8 * p + q
    int total_ = 0;
};

}  // namespace codon
