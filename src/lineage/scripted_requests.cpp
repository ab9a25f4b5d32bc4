// Passing a key script's requests on at their trials.
#include "lineage/scripted_requests.h"

#include <stdexcept>
#include <string>

namespace codon {

void ScriptedRequests::trialStarting(std::int64_t trial) {
    while (!requests_.empty() && requests_.front().trial <= trial) {
        const ScriptedRequest request = std::move(requests_.front());
        requests_.pop_front();
        const std::size_t size = history_.size();
        if (request.historyIndex >= size) {
            throw std::runtime_error("key script, trial " + std::to_string(request.trial) +
                                     ": the history holds individuals 0 to " +
                                     std::to_string(size - 1) + ", not " +
                                     std::to_string(request.historyIndex));
        }
        if (request.kind == ScriptedRequest::Kind::branch) {
            runRequests_.requestBranch(request.historyIndex);
        } else {
            runRequests_.requestSaveAs(request.historyIndex, request.fileName);
        }
    }
}

}  // namespace codon
