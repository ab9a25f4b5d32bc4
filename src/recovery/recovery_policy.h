// When a front-end keeps a recovery copy of the reference: at once after an acceptance when none
// has been kept for the interval, otherwise once the interval since the last is up, and always
// at the end of the run. The window's copy is written by RecoveryCopy under the state folder;
// the page's is posted to the page, which keeps one per run in its own storage.
#pragma once

#include <chrono>

namespace codon {

// Ten seconds: seldom enough that a fast run spends next to nothing on its copies, often
// enough that a crash loses little.
constexpr std::chrono::milliseconds recoveryCopyInterval{10000};

// Follows one run's reference changes and says when a copy is due. Times come from the caller.
class RecoverySchedule {
public:
    using Clock = std::chrono::steady_clock;

    explicit RecoverySchedule(Clock::duration interval = recoveryCopyInterval) : interval_(interval) {}

    // The reference has changed and is not kept yet.
    void referenceChanged() { unkept_ = true; }
    // Whether a copy is due now: something is unkept, and none was kept for the interval.
    bool due(Clock::time_point now) const {
        return unkept_ && (!keptOnce_ || now - lastKept_ >= interval_);
    }
    // When the next copy falls due (max while nothing is unkept).
    Clock::time_point dueAt() const {
        if (!unkept_) return Clock::time_point::max();
        return keptOnce_ ? lastKept_ + interval_ : Clock::time_point::min();
    }
    // Whether the end of the run still has a copy to keep.
    bool unkept() const { return unkept_; }
    // A copy has been kept now.
    void kept(Clock::time_point now) {
        unkept_ = false;
        keptOnce_ = true;
        lastKept_ = now;
    }

private:
    Clock::duration interval_;
    bool unkept_ = false;
    bool keptOnce_ = false;
    Clock::time_point lastKept_{};
};

}  // namespace codon
