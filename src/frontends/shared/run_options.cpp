// The run options every front-end declares alike, and their reading.
#include "frontends/shared/run_options.h"

#include <limits>

#include <CLI/CLI.hpp>

#include "frontends/shared/option_values.h"

namespace codon {

// Declares the options of an evolution run on a CLI11 command and turns what the user typed into a
// RunOptions. Each declare call binds a string member and keeps the Option pointer CLI11 returns;
// after the parse, read looks at each pointer's count to tell a given option from one left out or
// never declared. The strings are bound by reference and the options belong to the command, so
// this object and the command must both outlive the parse and the call to read.
void RunOptionsLine::declareKeys(CLI::App& command) {
    keysOption_ = command
                      .add_option("--keys", keys_,
                                  "a key script: lines \"TRIAL KEY\", KEY one printable "
                                  "character, SPACE, ESC, ENTER, LEFT, RIGHT, UP, DOWN, "
                                  "BACKSPACE or a \"quoted text\"; the window's F5 (or "
                                  "PAUSE), F6, F7 and F8, which --headless ignores; '#' "
                                  "starts a comment "
                                  "line; \"TRIAL BRANCH I\" makes individual I of the "
                                  "run's history (0 the loaded gene, then one per "
                                  "acceptance) the reference, replaying the trials "
                                  "after it, \"TRIAL BRANCH-NEW I\" makes it the "
                                  "reference with a new future, \"TRIAL SAVE-AS I NAME\" "
                                  "writes it to NAME.DNA (with the generator's state on "
                                  "a line RND=); \"TRIAL BREED\" starts or ends breeding "
                                  "by eye, \"TRIAL PICK J\" picks tile J of the brood, "
                                  "\"TRIAL AGAIN\" shows the next brood, \"TRIAL KEEP J\" "
                                  "writes tile J as KEPTgen.DNA, \"TRIAL UNDO [N]\" takes "
                                  "back the last pick (or N)")
                      ->type_name("FILE");
}

// The value is bound as text, so CLI11 takes any word here and a bad number is first met in read,
// by parseCount.
void RunOptionsLine::declareTrials(CLI::App& command) {
    trialsOption_ = command
                        .add_option("-n,--trials", trials_,
                                    "end after trial N (1 is the first trial after start-up), "
                                    "status 0")
                        ->type_name("N");
}

void RunOptionsLine::declareBrood(CLI::App& command) {
    broodOption_ = command
                       .add_option("--brood", brood_,
                                   "tiles of a brood when breeding by eye (F3): 4, 9 or 16 "
                                   "(default 9)")
                       ->type_name("N");
}

// The flag has no variable behind it; read asks only whether it occurred, so giving it twice is
// the same as giving it once.
void RunOptionsLine::declareNoRecovery(CLI::App& command) {
    noRecoveryOption_ = command.add_flag("--no-recovery")
                            ->description("keep no recovery copy of the reference (see below)");
}

// Not part of declareAll: a command that offers --history calls this itself, and elsewhere the
// pointer stays null and read leaves the history empty.
void RunOptionsLine::declareHistory(CLI::App& command) {
    historyOption_ = command
                         .add_option("--history", history_,
                                     "keep the run's history in HISTORY, from which `codon-garden "
                                     "history` rebuilds any individual and exports record logs")
                         ->type_name("HISTORY");
}

void RunOptionsLine::declareRecordBounds(CLI::App& command) {
    recordLimitOption_ = command
                             .add_option("--record-limit", recordLimit_,
                                         "K's recording stops, with a bell, before the record "
                                         "log grows past SIZE (K, M, G, T: powers of 1024; "
                                         "default: no limit)")
                             ->type_name("SIZE");
    recordReserveOption_ = command
                               .add_option("--record-reserve", recordReserve_,
                                           "K's recording stops, with a bell, while less than "
                                           "SIZE, or PERCENT of the disk (as 5%), is free on "
                                           "the record log's disk (default: 1G or 5%, "
                                           "whichever is less; 0 keeps none)")
                               ->type_name("SIZE|PERCENT");
}

// The order of the calls is the order of the options in the help. CLI11 throws when a name is
// added twice to a command, so a command that calls this must not also call one of these five by
// itself.
void RunOptionsLine::declareAll(CLI::App& command) {
    declareKeys(command);
    declareTrials(command);
    declareBrood(command);
    declareNoRecovery(command);
    declareRecordBounds(command);
}

// Starts from the defaults of RunOptions and overwrites only what was given. The null test comes
// before count because a command may declare just some of the options.
RunOptions RunOptionsLine::read() const {
    RunOptions options;
    if (keysOption_ != nullptr && keysOption_->count() > 0) options.keys = keys_;
    if (trialsOption_ != nullptr && trialsOption_->count() > 0) {
        options.trials = parseCount(trials_, "--trials", 0, std::numeric_limits<std::int64_t>::max());
    }
    if (broodOption_ != nullptr && broodOption_->count() > 0) {
        // The range keeps the cast to int lossless but still lets through sizes such as 5, which
        // the next check refuses, quoting the text as typed.
        options.brood = static_cast<int>(parseCount(brood_, "--brood", 1, 16));
        if (!isBroodSize(options.brood)) throw UsageError("--brood must be 4, 9 or 16, not " + brood_);
    }
    options.recovery = noRecoveryOption_ == nullptr || noRecoveryOption_->count() == 0;
    if (historyOption_ != nullptr && historyOption_->count() > 0) {
        // An empty argument still counts as given, so it is refused here rather than becoming an
        // empty path.
        if (history_.empty()) throw UsageError("--history needs a file name");
        options.history = history_;
    }
    if (recordLimitOption_ != nullptr && recordLimitOption_->count() > 0) {
        options.recordBounds.limitBytes = parseByteSize(recordLimit_, "--record-limit");
    }
    if (recordReserveOption_ != nullptr && recordReserveOption_->count() > 0) {
        // One reserve given takes the place of both defaults.
        options.recordBounds.reserveBytes.reset();
        // Assigned even when the text is no percentage, which clears the default percentage too:
        // "5%" leaves only a percentage set, while "2G" leaves this empty and is read as a byte
        // size below.
        options.recordBounds.reservePercent = parsePercent(recordReserve_, "--record-reserve");
        if (!options.recordBounds.reservePercent) {
            options.recordBounds.reserveBytes = parseByteSize(recordReserve_, "--record-reserve");
        }
    }
    return options;
}

}  // namespace codon
