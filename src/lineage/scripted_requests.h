// Hands a key script's branch and save-as lines to the run's requests at their trials, so that
// a headless run goes back along its lineage as a window's panel would.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "lineage/lineage_history.h"
#include "lineage/run_requests.h"
#include "evolution/host.h"
#include "evolution/key_script.h"

namespace codon {

class ScriptedRequests : public ProgressObserver {
public:
    // Told of each request that had to be skipped, in words (on the program's thread).
    using SkipReport = std::function<void(const std::string&)>;

    ScriptedRequests(std::deque<ScriptedRequest> requests, const LineageHistory& history,
                     RunRequests& runRequests, SkipReport report = {})
        : requests_(std::move(requests)), history_(history), runRequests_(runRequests),
          report_(std::move(report)) {}

    // Passes on every request due at this trial. An index the history does not hold at that
    // moment (which only the run can tell: it depends on how many mutants were accepted) is
    // skipped and reported, and the run goes on, so that it still ends with every result it
    // was asked for; the caller makes the run's status say the script was wrong.
    void trialStarting(std::int64_t trial) override;

    // What was skipped, one text per request.
    const std::vector<std::string>& skipped() const { return skipped_; }

private:
    std::deque<ScriptedRequest> requests_;
    const LineageHistory& history_;
    RunRequests& runRequests_;
    SkipReport report_;
    std::vector<std::string> skipped_;
};

}  // namespace codon
