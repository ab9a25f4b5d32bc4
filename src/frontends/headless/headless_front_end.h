// The front-end without a window: keys from a script, a bell that only counts, failures on
// standard error. It draws nothing (the screen models are the run's, written out when it ends),
// so it is the smallest whole front-end: the pattern for a new one (docs/frontends.md).
#pragma once

#include <cstdint>
#include <iostream>
#include <optional>
#include <string>

#include "evolution/front_end.h"
#include "evolution/key_script.h"

namespace codon {

class HeadlessFrontEnd : public FrontEnd {
public:
    explicit HeadlessFrontEnd(KeyScript script = {}, std::ostream& errors = std::cerr);

    // The script's next key due at the current trial. The break key throws ProgramEnd{130}.
    std::optional<std::string> pollKey() override;
    // The script's next key whatever its trial; a script with none left ends the run as by the
    // break key, with status 0.
    std::string waitKey() override;
    // Counted, never sounded, never waited for.
    void ringBell() override;
    // Nothing beyond the screen: the command line names the file of a start-up failure.
    void reportFailure(std::string_view shiftJisMessage) override;
    // "codon-garden: FILE: English words (ERR=n)" on its own line.
    void runFailed(const std::string& problem) override;
    void trialStarting(std::int64_t trial) override;

    int bellCount() const { return bellCount_; }
    std::int64_t currentTrial() const { return currentTrial_; }

private:
    KeyScript script_;
    std::ostream& errors_;
    std::int64_t currentTrial_ = 0;
    int bellCount_ = 0;
};

}  // namespace codon
