// How fast the bell lets a run go: each acceptance rings it, and the run waits for the ring to
// end, so at the rate of acceptances seen lately the bell alone holds the run to some number of
// trials per second. A front-end with sound on tells when a faster pace is asked for than that.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>

namespace codon {

class BellMeter {
public:
    using Clock = std::chrono::steady_clock;
    // How far back the rate of acceptances is read.
    static constexpr Clock::duration span = std::chrono::seconds(2);

    explicit BellMeter(Clock::duration ringLength) : ringLength_(ringLength) {}

    // The run's counts so far: trials started and rings of the bell. Cheap enough to call at
    // every turn of a window's loop; samples closer together than a tenth of a second are one.
    void sample(Clock::time_point now, std::int64_t trials, std::int64_t rings);
    // The most trials per second the bell lets through at the rate of acceptances of the last
    // span: none when the bell has not rung in it, or nothing has been seen for long enough.
    std::optional<double> mostTrialsPerSecond() const;
    // Whether a pace of trialsPerSecond (0 for no limit) asks for more than the bell lets
    // through.
    bool holdsBack(int trialsPerSecond) const;

private:
    struct Sample {
        Clock::time_point at;
        std::int64_t trials;
        std::int64_t rings;
    };
    Clock::duration ringLength_;
    std::deque<Sample> samples_;
};

}  // namespace codon
