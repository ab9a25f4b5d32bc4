// Trials per second over the last stretch of a run, from counts sampled once a frame: a rate
// over the whole run would hide a change of pace, and one over a single frame would flicker.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>

namespace codon {

class RateMeter {
public:
    using Clock = std::chrono::steady_clock;

    explicit RateMeter(Clock::duration span = std::chrono::seconds(2)) : span_(span) {}

    // The count so far at a moment; moments come in order.
    void sample(Clock::time_point when, std::uint64_t count);
    // Counts per second between the oldest sample within the span and the newest; 0 until
    // two samples lie apart in time.
    double perSecond() const;

private:
    struct Sample {
        Clock::time_point when;
        std::uint64_t count;
    };
    Clock::duration span_;
    std::deque<Sample> samples_;
};

}  // namespace codon
