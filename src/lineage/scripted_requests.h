// Hands a key script's branch, save-as and breeding lines to the run's requests at their trials,
// so that a headless run goes back along its lineage and breeds by eye as a window's panel would.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lineage/lineage_history.h"
#include "lineage/run_requests.h"
#include "evolution/host.h"
#include "evolution/key_script.h"

namespace codon {

class ScriptedRequests : public ProgressObserver, public ChoiceWait {
public:
    // Told of each request that had to be skipped, in words (on the program's thread).
    using SkipReport = std::function<void(const std::string&)>;

    // afterScript is what the run waits on for a choice once the script has none left (a
    // window's clicks); without it a brood on show then ends the run, as a script out of keys
    // does.
    // The script's requests are taken from it here; its keys stay, for the front-end, which
    // may take the script over.
    ScriptedRequests(KeyScript& script, const LineageHistory& history, RunRequests& runRequests,
                     SkipReport report = {}, ChoiceWait* afterScript = nullptr)
        : requests_(script.takeRequests()),
          keysTaken_(script.keysTaken()),
          history_(history),
          runRequests_(runRequests),
          report_(std::move(report)),
          afterScript_(afterScript) {}

    void setAfterScript(ChoiceWait* afterScript) { afterScript_ = afterScript; }

    // Passes on every request due at this trial whose keys before it in the script have been
    // taken, up to and with a BREED line: the lines after it are choices among broods, taken
    // one by one while the run waits for them. A request the
    // run cannot make at that moment (an index the history does not hold, which depends on how
    // many mutants were accepted; a pick with no brood or past its end) is skipped and
    // reported, and the run goes on, so that it still ends with every result it was asked
    // for; the caller makes the run's status say the script was wrong.
    void trialStarting(std::int64_t trial) override;
    // A key has been acted on: the requests written after it on this trial follow.
    void keyHandled(std::int64_t trial) override;
    void broodChanged(const Brood* brood) override;
    // While a brood is on show the script's next line is passed on whatever its trial.
    void awaitChoice() override;

    // What was skipped, one text per request.
    const std::vector<std::string>& skipped() const { return skipped_; }

private:
    void release(const ScriptedRequest& request);
    void skip(const ScriptedRequest& request, const std::string& what);

    std::deque<ScriptedRequest> requests_;
    std::shared_ptr<const std::size_t> keysTaken_;
    const LineageHistory& history_;
    RunRequests& runRequests_;
    SkipReport report_;
    std::vector<std::string> skipped_;
    ChoiceWait* afterScript_;
    // The tiles of the brood on show; none while the run is not breeding.
    std::optional<std::size_t> broodTiles_;
};

}  // namespace codon
