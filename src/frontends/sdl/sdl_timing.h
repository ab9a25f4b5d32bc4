// The window's clockwork: when a frame is due, and the phase of blinking text.
#pragma once

#include <cstdint>

namespace codon {

// Lets a frame be presented at most once per display refresh, whatever the rate of calls.
class RefreshPacer {
public:
    // A display that does not tell its rate is taken to refresh 60 times a second.
    void setRefreshRate(int hertz) { intervalMs_ = 1000.0 / (hertz > 0 ? hertz : 60); }
    double intervalMs() const { return intervalMs_; }
    bool isDue(double nowMs) const { return !presented_ || nowMs - lastMs_ >= intervalMs_; }
    // How long until a frame is due; 0 when it already is.
    double msUntilDue(double nowMs) const {
        if (!presented_) return 0;
        const double left = lastMs_ + intervalMs_ - nowMs;
        return left > 0 ? left : 0;
    }
    void markPresented(double nowMs) {
        presented_ = true;
        lastMs_ = nowMs;
    }

private:
    double intervalMs_ = 1000.0 / 60;
    double lastMs_ = 0;
    bool presented_ = false;
};

// Blinking cells are lit for the first half of every second and dark for the second.
constexpr bool blinkLitAt(std::uint64_t nowMs) { return nowMs % 1000 < 500; }
// How long until the blink phase next flips.
constexpr std::uint64_t msUntilBlinkFlip(std::uint64_t nowMs) { return 500 - nowMs % 500; }

}  // namespace codon
