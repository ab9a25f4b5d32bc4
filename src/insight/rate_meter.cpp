// The sliding rate of trials.
#include "insight/rate_meter.h"

namespace codon {

void RateMeter::sample(Clock::time_point when, std::uint64_t count) {
    samples_.push_back({when, count});
    // Keep one sample at or before the span's start, so the rate always covers the full span.
    while (samples_.size() > 2 && samples_[1].when <= when - span_) samples_.pop_front();
}

double RateMeter::perSecond() const {
    if (samples_.size() < 2) return 0.0;
    const Sample& first = samples_.front();
    const Sample& last = samples_.back();
    const double seconds = std::chrono::duration<double>(last.when - first.when).count();
    if (seconds <= 0.0 || last.count < first.count) return 0.0;
    return static_cast<double>(last.count - first.count) / seconds;
}

}  // namespace codon
