// Everything one evolution run is made of beside its front-end, set up in one place for the
// window, the headless run and the page alike: the screen models, the run's lineage and the
// requests made of it, the key script's requests, the insight figures, the loop's settings, the
// observers and the host.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "evolution/resuming_mutant_scorer.h"
#include "evolution/evolution_loop.h"
#include "evolution/front_end.h"
#include "evolution/key_script.h"
#include "evolution/observer_fan_out.h"
#include "frontends/shared/run_options.h"
#include "insight/run_insight.h"
#include "lineage/history_keeper.h"
#include "lineage/lineage_history.h"
#include "lineage/run_requests.h"
#include "lineage/scripted_requests.h"
#include "machine/graphics_plane.h"
#include "machine/text_screen.h"

namespace codon {

// Whether CODON_GARDEN_PAINT_EVERY_MUTANT asks for every mutant to be painted at once (set, not
// empty and not "0"), for comparing the screens with those of painting put off.
bool paintEveryMutantRequested();

// Made before the front-end, which may keep references to the screen models, the history, the
// requests and the insight; then attach joins the front-end to the run, and runProgram runs it.
// What a run keeps beside it (a recovery copy) follows it through observers() before the run.
class RunSetUp {
public:
    // The script's branch, save-as and breeding lines are taken from it here (its keys stay, for
    // the front-end); a line that cannot be made is told to reportSkipped. evolution holds the
    // front-end's own settings of the loop (the folder, a gene file to resume from, the record
    // log's writing); the options' trial limit and brood size, the resuming scorer and the
    // environment's painting switch are added to them.
    RunSetUp(const RunOptions& options, KeyScript& script, EvolutionOptions evolution = {},
             ScriptedRequests::SkipReport reportSkipped = {});
    RunSetUp(const RunSetUp&) = delete;
    RunSetUp& operator=(const RunSetUp&) = delete;

    TextScreen& screen() { return screen_; }
    GraphicsPlane& plane() { return plane_; }
    LineageHistory& history() { return history_; }
    RunRequests& requests() { return requests_; }
    RunInsight& insight() { return insight_; }
    const EvolutionOptions& evolution() const { return evolution_; }
    ObserverFanOut& observers() { return observers_; }

    // Joins the front-end to the run, once. The run's progress is told to the front-end first,
    // then to the history, the script's requests and, withInsight, the insight figures; a brood
    // on show takes the script's lines first, then the front-end's choices; branches, saves and
    // breeding come through the front-end's runChanges; the host's hooks are the front-end's.
    void attach(FrontEnd& frontEnd, bool withInsight);

    // Start-up and the evolution on the attached front-end (runProgram's outcome).
    ProgramOutcome runProgram(std::string_view commandText);

    // A run whose script asked for what its history never held ends with status 1 rather than 0,
    // once it has run and written all it was asked for.
    int statusAfterScript(int status) const;

    // Once the run has ended: the history file written to its end and made durable. The
    // problem, in English with the file, when it could not be kept (the run then ends with
    // status 1); nothing when it was kept or none was asked for.
    std::optional<std::string> finishHistory();

private:
    GraphicsPlane plane_;
    TextScreen screen_{&plane_};
    // The run's lineage, which the panel's and the script's branch and save-as requests reach.
    LineageHistory history_;
    RunRequests requests_{history_};
    // The history file, when the options ask for one; it follows the run after the lineage,
    // whose numbering of the individuals it keeps.
    std::optional<HistoryKeeper> historyFile_;
    ScriptedRequests scripted_;
    RunInsight insight_;
    // Mutants are scored as evolve scores them, resuming the reference's recorded reading.
    ResumingMutantScorer scorer_;
    EvolutionOptions evolution_;
    ObserverFanOut observers_;
    std::optional<Host> host_;
};

}  // namespace codon
