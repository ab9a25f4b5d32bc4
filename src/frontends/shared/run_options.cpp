// The run options every front-end declares alike, and their reading.
#include "frontends/shared/run_options.h"

#include <limits>

#include <CLI/CLI.hpp>

#include "frontends/shared/option_values.h"

namespace codon {

void RunOptionsLine::declareKeys(CLI::App& command) {
    keysOption_ = command.add_option("--keys", keys_,
                                     "a key script: lines \"TRIAL KEY\", KEY one printable "
                                     "character, SPACE, ESC, ENTER, LEFT, RIGHT, UP, DOWN, "
                                     "BACKSPACE or a \"quoted text\"; the window's F5 (or "
                                     "PAUSE), F6, F7 and F8, which --headless ignores; '#' "
                                     "starts a comment "
                                     "line; \"TRIAL BRANCH I\" makes individual I of the "
                                     "run's history (0 the loaded gene, then one per "
                                     "acceptance) the reference, \"TRIAL SAVE-AS I NAME\" "
                                     "writes it to NAME.DNA (with the generator's state on "
                                     "a line RND=); \"TRIAL BREED\" starts or ends breeding "
                                     "by eye, \"TRIAL PICK J\" picks tile J of the brood, "
                                     "\"TRIAL AGAIN\" shows the next brood, \"TRIAL KEEP J\" "
                                     "writes tile J as KEPTgen.DNA, \"TRIAL UNDO [N]\" takes "
                                     "back the last pick (or N)")
                      ->type_name("FILE");
}

void RunOptionsLine::declareTrials(CLI::App& command) {
    trialsOption_ = command.add_option("-n,--trials", trials_,
                                       "end after trial N (1 is the first trial after start-up), "
                                       "status 0")
                        ->type_name("N");
}

void RunOptionsLine::declareBrood(CLI::App& command) {
    broodOption_ = command.add_option("--brood", brood_,
                                      "tiles of a brood when breeding by eye (F3): 4, 9 or 16 "
                                      "(default 9)")
                       ->type_name("N");
}

void RunOptionsLine::declareNoRecovery(CLI::App& command) {
    noRecoveryOption_ = command.add_flag("--no-recovery")
                            ->description("keep no recovery copy of the reference (see below)");
}

void RunOptionsLine::declareAll(CLI::App& command) {
    declareKeys(command);
    declareTrials(command);
    declareBrood(command);
    declareNoRecovery(command);
}

RunOptions RunOptionsLine::read() const {
    RunOptions options;
    if (keysOption_ != nullptr && keysOption_->count() > 0) options.keys = keys_;
    if (trialsOption_ != nullptr && trialsOption_->count() > 0) {
        options.trials = parseCount(trials_, "--trials", 0, std::numeric_limits<std::int64_t>::max());
    }
    if (broodOption_ != nullptr && broodOption_->count() > 0) {
        options.brood = static_cast<int>(parseCount(brood_, "--brood", 1, 16));
        if (!isBroodSize(options.brood)) throw UsageError("--brood must be 4, 9 or 16, not " + brood_);
    }
    options.recovery = noRecoveryOption_ == nullptr || noRecoveryOption_->count() == 0;
    return options;
}

}  // namespace codon
