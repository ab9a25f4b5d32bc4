// Hands a key script's branch and save-as lines to the run's requests at their trials, so that
// a headless run goes back along its lineage as a window's panel would.
#pragma once

#include <deque>

#include "lineage/lineage_history.h"
#include "lineage/run_requests.h"
#include "evolution/host.h"
#include "evolution/key_script.h"

namespace codon {

class ScriptedRequests : public ProgressObserver {
public:
    ScriptedRequests(std::deque<ScriptedRequest> requests, const LineageHistory& history,
                     RunRequests& runRequests)
        : requests_(std::move(requests)), history_(history), runRequests_(runRequests) {}

    // Passes on every request due at this trial. Throws std::runtime_error for an index the
    // history does not hold at that moment: the script is wrong, and a run that went on without
    // the change would test nothing.
    void trialStarting(std::int64_t trial) override;

private:
    std::deque<ScriptedRequest> requests_;
    const LineageHistory& history_;
    RunRequests& runRequests_;
};

}  // namespace codon
