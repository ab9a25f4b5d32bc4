// The bell's share of a run's time, read from its recent trials and rings.
#include "frontends/shared/bell_meter.h"

namespace codon {

namespace {
constexpr BellMeter::Clock::duration sampleSpacing = std::chrono::milliseconds(100);
}  // namespace

void BellMeter::sample(Clock::time_point now, std::int64_t trials, std::int64_t rings) {
    if (!samples_.empty() && now - samples_.back().at < sampleSpacing) {
        samples_.back().trials = trials;
        samples_.back().rings = rings;
        return;
    }
    samples_.push_back(Sample{now, trials, rings});
    // The oldest sample kept is the last one at least a span old, so the counts cover the span.
    while (samples_.size() > 2 && now - samples_[1].at >= span) samples_.pop_front();
}

std::optional<double> BellMeter::mostTrialsPerSecond() const {
    if (samples_.size() < 2) return std::nullopt;
    const Sample& first = samples_.front();
    const Sample& last = samples_.back();
    // Too short a look would call a single early ring the rule.
    if (last.at - first.at < span / 4) return std::nullopt;
    const std::int64_t rings = last.rings - first.rings;
    const std::int64_t trials = last.trials - first.trials;
    if (rings <= 0 || trials <= 0) return std::nullopt;
    const double ringSeconds = std::chrono::duration<double>(ringLength_).count() *
                               static_cast<double>(rings);
    return static_cast<double>(trials) / ringSeconds;
}

bool BellMeter::holdsBack(int trialsPerSecond) const {
    const std::optional<double> most = mostTrialsPerSecond();
    if (!most) return false;
    return trialsPerSecond <= 0 || static_cast<double>(trialsPerSecond) > *most;
}

}  // namespace codon
