// The record log's size and growth, looked at now and then.
#include "frontends/shared/record_log_growth.h"

#include <system_error>

namespace codon {

void RecordLogGrowth::follow(Clock::time_point now, const std::optional<std::filesystem::path>& recording) {
    const bool changed = recording != followed_;
    if (!changed && lookedAt_ && now - *lookedAt_ < lookEvery) return;
    followed_ = recording;
    lookedAt_ = now;
    if (changed) rate_ = RateMeter{std::chrono::seconds(3)};
    if (!recording) {
        sample(now, std::nullopt);
        return;
    }
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(*recording, error);
    // A log not yet made, or gone, shows no size rather than a wrong one.
    sample(now, error ? std::nullopt : std::optional<std::uint64_t>(size));
}

void RecordLogGrowth::sample(Clock::time_point now, std::optional<std::uint64_t> bytes) {
    bytes_ = bytes;
    if (!bytes) {
        rate_ = RateMeter{std::chrono::seconds(3)};
        return;
    }
    rate_.sample(now, *bytes);
}

}  // namespace codon
