// Passing a key script's requests on at their trials.
#include "lineage/scripted_requests.h"

#include <string>

namespace codon {

void ScriptedRequests::trialStarting(std::int64_t trial) {
    while (!requests_.empty() && requests_.front().trial <= trial) {
        const ScriptedRequest request = std::move(requests_.front());
        requests_.pop_front();
        const std::size_t size = history_.size();
        if (request.historyIndex >= size) {
            skipped_.push_back("key script, trial " + std::to_string(request.trial) +
                               ": the history holds individuals 0 to " +
                               std::to_string(size - 1) + ", not " +
                               std::to_string(request.historyIndex) + "; the line is skipped");
            if (report_) report_(skipped_.back());
            continue;
        }
        if (request.kind == ScriptedRequest::Kind::branch) {
            runRequests_.requestBranch(request.historyIndex);
        } else {
            runRequests_.requestSaveAs(request.historyIndex, request.fileName);
        }
    }
}

}  // namespace codon
