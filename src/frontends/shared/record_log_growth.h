// How big the record log is while K records and how fast it grows, for the window's title and
// panel: its size looked up in the file system twice a second at most, and a rate over the last
// few seconds.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "insight/rate_meter.h"

namespace codon {

class RecordLogGrowth {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration lookEvery = std::chrono::milliseconds(500);

    // The log being recorded (none while nothing records), asked of the file system when the
    // last look is at least lookEvery old, or the log has changed.
    void follow(Clock::time_point now, const std::optional<std::filesystem::path>& recording);
    // The size seen at a moment (none: not recording); what follow does once it has looked.
    void sample(Clock::time_point now, std::optional<std::uint64_t> bytes);

    // The size seen last, while recording.
    std::optional<std::uint64_t> bytes() const { return bytes_; }
    // Bytes a second over the last few seconds; 0 until two looks lie apart.
    double bytesPerSecond() const { return rate_.perSecond(); }

private:
    std::optional<std::filesystem::path> followed_;
    std::optional<Clock::time_point> lookedAt_;
    std::optional<std::uint64_t> bytes_;
    RateMeter rate_{std::chrono::seconds(3)};
};

}  // namespace codon
