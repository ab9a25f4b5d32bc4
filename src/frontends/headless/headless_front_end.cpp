// The headless front-end.
#include "frontends/headless/headless_front_end.h"

#include "machine/interrupt.h"

namespace codon {

// Feeds a scripted run its keys, counts bells and writes failures out: trialStarting records the
// trial number from which pollKey decides whether a scripted key is due, and both key calls first
// turn a pending interrupt into ProgramEnd.
HeadlessFrontEnd::HeadlessFrontEnd(KeyScript script, std::ostream& errors)
    : script_(std::move(script)), errors_(errors) {}

std::optional<std::string> HeadlessFrontEnd::pollKey() {
    if (interruptRequested()) throw ProgramEnd{interruptExitStatus};
    return script_.takeDueKey(currentTrial_);
}

std::string HeadlessFrontEnd::waitKey() {
    if (interruptRequested()) throw ProgramEnd{interruptExitStatus};
    if (std::optional<std::string> key = script_.takeNextKey()) return *key;
    // No key can ever come: waiting would hang a scripted run for good.
    throw ProgramEnd{0};
}

void HeadlessFrontEnd::ringBell() { ++bellCount_; }

void HeadlessFrontEnd::reportFailure(std::string_view shiftJisMessage) {
    // The Japanese message is on the text screen (and in a text dump); the command line says a
    // start-up failure in English with its file, and a failure during the run comes as runFailed.
    (void)shiftJisMessage;
}

void HeadlessFrontEnd::runFailed(const std::string& problem) {
    errors_ << "codon-garden: " << problem << '\n' << std::flush;
}

void HeadlessFrontEnd::trialStarting(std::int64_t trial) { currentTrial_ = trial; }

}  // namespace codon
