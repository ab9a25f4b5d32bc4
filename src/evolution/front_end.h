// The one object a front-end is: every hook through which a run reaches its host (keys, the
// bell, failure reports, progress, breeding's wait and the changes asked for beside the run),
// each with a default that does nothing, so that a front-end overrides only what it shows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "evolution/host.h"
#include "evolution/platform_hooks.h"
#include "evolution/run_changes.h"
#include "machine/interrupt.h"
#include "machine/keyboard.h"
#include "machine/program_end.h"

namespace codon {

class FrontEnd : public KeySource,
                 public Bell,
                 public FailureHook,
                 public ProgressObserver,
                 public ChoiceWait {
public:
    // No key ever comes.
    std::optional<std::string> pollKey() override { return std::nullopt; }
    // A front-end that has no keys would wait for good: the run ends as a key script out of keys
    // ends it, with status 0 (the break key first, with its own status).
    std::string waitKey() override {
        if (interruptRequested()) throw ProgramEnd{interruptExitStatus};
        throw ProgramEnd{0};
    }
    // Nothing sounds and nothing is waited for.
    void ringBell() override {}
    // The message is shown on the text screen already; a front-end may say it elsewhere too.
    void reportFailure(std::string_view shiftJisMessage) override { (void)shiftJisMessage; }
    // No choice among a brood can come from here: the run ends, as a script out of lines ends it.
    void awaitChoice() override { throw ProgramEnd{0}; }
    // Where the run takes its branches, saves and breeding from: by default straight from the
    // run's requests (which the panel and the key script fill). A front-end that must see each
    // change go by (the page sends the file a save-as wrote) returns itself, passing them on.
    virtual RunChangeSource& runChanges(RunChangeSource& requests) { return requests; }
};

// The host of a run whose hooks are all the front-end's. progress is the run's observers (the
// front-end first among them), changes where branches, saves and breeding come from, choices
// what a brood on show waits on.
inline Host hostFor(TextScreen& screen, GraphicsPlane& plane, FrontEnd& frontEnd,
                    ProgressObserver& progress, RunChangeSource* changes, ChoiceWait* choices) {
    return Host{screen, plane, frontEnd, frontEnd, frontEnd, progress, changes, choices};
}

}  // namespace codon
