// The progress lines that `evolve` and `search` keep refreshing on a terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace codon {

struct ProgressSnapshot {
    std::int64_t trialsDone = 0;
    std::optional<std::int64_t> trialLimit;
    std::int64_t acceptances = 0;
    std::int32_t birthGeneration = 0;
    float lifeValue = 0.0f;
    std::size_t length = 0;
    double trialsPerSecond = 0.0;  // the recent pace; 0 while not yet measured
};

// "51200/100000 [#####...............]  51%  0:00:12 left  accepted 812  gen 51123  life 3410
// length 613  4210/s": the bar only with a trial limit, the time left and the rate only once the
// pace is known.
std::string progressLine(const ProgressSnapshot& snapshot);

// The state of a whole search for its one progress line.
struct SearchSnapshot {
    std::int64_t trialsDone = 0;
    std::int64_t trialsInAll = 0;
    std::int64_t lineagesDone = 0;
    std::int64_t lineageCount = 0;
    std::int64_t bestLifeValue = -1;  // -1 while no lineage has ended
    double trialsPerSecond = 0.0;
};

// "3072000/8000000 [#######.............]  38%  0:01:40 left  lineages 12/40  best 5412
// 49210/s": the best only once a lineage has ended, the time left and the rate only once the pace
// is known.
std::string searchProgressLine(const SearchSnapshot& snapshot);

// "[#####...............]  25%": the bar and percentage of done out of limit.
std::string progressBar(std::int64_t done, std::int64_t limit);

// "1:02:03" (hours uncapped), "0:00:05".
std::string clockText(double seconds);

// line cut to fit columns - 1 columns (the last column is left free, so that the line never
// wraps and a carriage return still takes it back); columns of 1 or less leave it whole.
std::string clippedToColumns(std::string line, int columns);

}  // namespace codon
