// Formatting of the evolve and search progress lines, and drawing them on a terminal.
#include "batch/progress_line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace codon {

// Turns a snapshot of counters into one line of text. progressLine and searchProgressLine append
// their parts in a fixed order, taking the bar from progressBar and the time left from clockText,
// and drop the parts whose value is not known yet. Neither of them clips its result:
// clippedToColumns has to be applied to the finished line.
std::string clockText(double seconds) {
    const auto whole = static_cast<std::int64_t>(std::llround(std::max(seconds, 0.0)));
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(whole / 3600),
                  static_cast<long long>(whole / 60 % 60), static_cast<long long>(whole % 60));
    return text;
}

namespace {

constexpr int barWidth = 20;

}  // namespace

std::string progressBar(std::int64_t done, std::int64_t limit) {
    // A limit of 0 or less counts as complete, which also keeps the division away from zero.
    // Holding the fraction at 1 keeps filled within barWidth, so the count of dots can't go
    // negative.
    const double fraction = limit > 0 ? std::min(1.0, static_cast<double>(done) / limit) : 1.0;
    // Both casts round down: 3 of 8 is 0.375, so 7 marks and 37%.
    const int filled = static_cast<int>(fraction * barWidth);
    char percent[8];
    std::snprintf(percent, sizeof percent, "%3d%%", static_cast<int>(fraction * 100));
    return "[" + std::string(filled, '#') + std::string(barWidth - filled, '.') + "] " + percent;
}

std::string progressLine(const ProgressSnapshot& s) {
    std::string line = std::to_string(s.trialsDone);
    const double rate = s.trialsPerSecond;
    const bool timed = rate > 0.0;
    if (s.trialLimit) {
        line += "/" + std::to_string(*s.trialLimit) + " " + progressBar(s.trialsDone, *s.trialLimit);
        if (timed) {
            // 48800 trials left at 4210/s is 11.6 s, shown as 0:00:12; a count past the limit goes
            // negative and clockText shows it as zero.
            const double left = static_cast<double>(*s.trialLimit - s.trialsDone) / rate;
            line += "  " + clockText(left) + " left";
        }
    } else {
        line += " trials";
    }
    line += "  accepted " + std::to_string(s.acceptances);
    line += "  gen " + std::to_string(s.birthGeneration);
    line += "  life " + std::to_string(std::llround(s.lifeValue));
    line += "  length " + std::to_string(s.length);
    if (timed) line += "  " + std::to_string(std::llround(rate)) + "/s";
    return line;
}

std::string searchProgressLine(const SearchSnapshot& s) {
    std::string line = std::to_string(s.trialsDone) + "/" + std::to_string(s.trialsInAll) + " " +
                       progressBar(s.trialsDone, s.trialsInAll);
    const double rate = s.trialsPerSecond;
    if (rate > 0.0) {
        line += "  " + clockText(static_cast<double>(s.trialsInAll - s.trialsDone) / rate) + " left";
    }
    line += "  lineages " + std::to_string(s.lineagesDone) + "/" + std::to_string(s.lineageCount);
    if (s.bestLifeValue >= 0) line += "  best " + std::to_string(s.bestLifeValue);
    if (rate > 0.0) line += "  " + std::to_string(std::llround(rate)) + "/s";
    return line;
}

std::string clippedToColumns(std::string line, int columns) {
    // columns > 1 is tested first, so the cast never sees a negative number. At 80 columns a line
    // of 80 is cut to 79.
    if (columns > 1 && line.size() >= static_cast<std::size_t>(columns)) {
        line.resize(static_cast<std::size_t>(columns - 1));
    }
    return line;
}

}  // namespace codon
