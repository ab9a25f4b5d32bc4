// The title of the window and of the page: the program's name, the gene's name, and short
// notices (the pace's news, a save) shown for a few seconds.
#pragma once

#include <chrono>
#include <string>

namespace codon {

// "Codon Garden — NAME", then " — " and note when it is not empty, then " — paused" while
// paused. A gene saved under an empty name leaves only "Codon Garden" before the notes.
std::string windowTitle(const std::string& geneNameUtf8, const std::string& note, bool paused);

// One notice at a time, each shown for a few seconds; a newer one takes the older one's place.
// Times come from the caller, so that the rule can be followed without a clock.
class TitleNotice {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration shownFor = std::chrono::seconds(3);

    void show(std::string text, Clock::time_point now, Clock::duration length = shownFor);
    // The notice while it is shown; empty otherwise.
    std::string current(Clock::time_point now) const;
    // When the notice shown ends (max when none is shown), so that the title is made again then.
    Clock::time_point endsAt() const { return text_.empty() ? Clock::time_point::max() : until_; }

private:
    std::string text_;
    Clock::time_point until_{};
};

}  // namespace codon
