// The run's pieces made and joined to a front-end.
#include "frontends/shared/run_setup.h"

#include <cstdlib>
#include <stdexcept>

namespace codon {

// Builds a run's parts and drives them in a fixed order: the constructor merges the options into
// the loop's settings, attach joins one front-end and creates the host, and runProgram needs that
// host. Afterwards finishHistory closes the history file and statusAfterScript adjusts the exit
// status.
bool paintEveryMutantRequested() {
    const char* value = std::getenv("CODON_GARDEN_PAINT_EVERY_MUTANT");
    return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

RunSetUp::RunSetUp(const RunOptions& options, KeyScript& script, EvolutionOptions evolution,
                   ScriptedRequests::SkipReport reportSkipped)
    : scripted_(script, history_, requests_, std::move(reportSkipped)), evolution_(std::move(evolution)) {
    evolution_.trialLimit = options.trials;
    evolution_.broodSize = options.brood;
    evolution_.recordLog.bounds = options.recordBounds;
    evolution_.scorer = &scorer_;
    // Only ever switches painting on; without the variable the caller's own setting stands.
    if (paintEveryMutantRequested()) evolution_.paintEveryMutant = true;
    if (options.history) historyFile_.emplace(*options.history, history_);
}

void RunSetUp::attach(FrontEnd& frontEnd, bool withInsight) {
    if (host_) throw std::logic_error("a run takes one front-end");
    observers_.add(frontEnd);
    observers_.add(history_);
    if (historyFile_) observers_.add(*historyFile_);
    observers_.add(scripted_);
    if (withInsight) observers_.add(insight_);
    scripted_.setAfterScript(&frontEnd);
    // Filling host_ also marks the run as attached, which the checks here and in runProgram rely
    // on.
    host_.emplace(
        hostFor(screen_, plane_, frontEnd, observers_, &frontEnd.runChanges(requests_), &scripted_));
}

ProgramOutcome RunSetUp::runProgram(std::string_view commandText) {
    if (!host_) throw std::logic_error("a run needs its front-end attached first");
    return codon::runProgram(*host_, commandText, evolution_);
}

std::optional<std::string> RunSetUp::finishHistory() {
    if (!historyFile_) return std::nullopt;
    historyFile_->finish();
    if (!historyFile_->failure()) return std::nullopt;
    return historyFile_->path().string() + ": " + historyFile_->failure()->what();
}

int RunSetUp::statusAfterScript(int status) const {
    // A skipped script line turns 0 into 1, but a status such as 2 is kept.
    return status == 0 && !scripted_.skipped().empty() ? 1 : status;
}

}  // namespace codon
