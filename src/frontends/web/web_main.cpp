// The program in the browser: started by the page's worker with the gene's file name (the
// file already in the working folder), and optionally --trials N and --keys FILE as the
// native program takes them, and --no-recovery for a run that keeps no recovery copy.
#include <charconv>
#include <cstdlib>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "evolution/resuming_mutant_scorer.h"
#include "evolution/evolution_loop.h"
#include "genefile/file_names.h"
#include "genefile/record_log.h"
#include "insight/run_insight.h"
#include "lineage/lineage_history.h"
#include "lineage/run_requests.h"
#include "lineage/scripted_requests.h"
#include "machine/charset.h"
#include "machine/graphics_plane.h"
#include "evolution/key_script.h"
#include "evolution/observer_fan_out.h"
#include "machine/text_screen.h"
#include "frontends/web/web_bridge.h"
#include "frontends/web/web_front_end.h"

int main(int argc, char** argv) {
    using namespace codon;
    std::optional<std::int64_t> trials;
    int broodSize = defaultBroodSize;
    KeyScript script;
    bool keepRecovery = true;
    std::vector<std::string> names;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string_view argument = argv[i];
            if (argument == "--trials" && i + 1 < argc) {
                const std::string_view value = argv[++i];
                std::int64_t count = 0;
                const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), count);
                if (error != std::errc{} || end != value.data() + value.size() || count < 0)
                    throw std::runtime_error("--trials needs a whole number, not '" + std::string(value) + "'");
                trials = count;
            } else if (argument == "--brood" && i + 1 < argc) {
                broodSize = std::atoi(argv[++i]);
                if (!isBroodSize(broodSize)) throw std::runtime_error("--brood must be 4, 9 or 16");
            } else if (argument == "--no-recovery") {
                keepRecovery = false;
            } else if (argument == "--keys" && i + 1 < argc) {
                script = KeyScript::load(argv[++i]);
            } else {
                std::optional<std::string> name = utf8ToShiftJis(argument);
                if (!name) throw std::runtime_error("the name holds characters that Shift-JIS cannot hold");
                names.push_back(std::move(*name));
            }
        }
    } catch (const std::exception& error) {
        web::postFailure(error.what());
        web::postFinished(2, "");
        return 2;
    }

    GraphicsPlane plane;
    TextScreen screen(&plane);
    // The run's lineage, for the panel's history and the script's branch and save-as lines.
    LineageHistory history;
    RunRequests requests(history);
    ScriptedRequests scripted(script.takeRequests(), history, requests);
    WebFrontEnd frontEnd(screen, plane, std::move(script), ".", keepRecovery);
    // The record log goes to the page's storage in chunks rather than into the worker's memory.
    setRecordLogWriteCall(web::writeRecordLog);
    RunInsight insight;
    frontEnd.setInsight(&insight);
    frontEnd.setLineage(&history, &requests);
    ObserverFanOut observers({&frontEnd, &history, &scripted, &insight});
    // The front-end passes the requests on, and the files save-as writes to the page.
    // A brood on show takes the script's lines first, then the page's taps.
    scripted.setAfterScript(&frontEnd);
    Host host{screen, plane, frontEnd, frontEnd, frontEnd, observers, &frontEnd, &scripted};
    EvolutionOptions evolution;
    evolution.trialLimit = trials;
    evolution.broodSize = broodSize;
    // Mutants are scored as evolve scores them, resuming the reference's recorded reading.
    ResumingMutantScorer scorer;
    evolution.scorer = &scorer;
    const ProgramOutcome outcome = runProgram(host, makeCommandText(names), evolution);
    frontEnd.finish(outcome.exitStatus);
    return outcome.exitStatus;
}
