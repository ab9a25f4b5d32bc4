// The program in the browser: started by the page's worker with the gene's file name (the
// file already in the working folder), and the run options the native program takes (--trials,
// --brood, --keys, --no-recovery for a run that keeps no recovery copy, --record-limit and
// --record-reserve), read the same way.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "evolution/evolution_loop.h"
#include "evolution/key_script.h"
#include "frontends/shared/option_values.h"
#include "frontends/shared/run_options.h"
#include "frontends/shared/run_setup.h"
#include "frontends/web/web_bridge.h"
#include "frontends/web/web_front_end.h"
#include "genefile/file_names.h"
#include "machine/charset.h"

int main(int argc, char** argv) {
    using namespace codon;
    RunOptions options;
    KeyScript script;
    std::vector<std::string> names;
    try {
        CLI::App command{"", "codon-garden"};
        std::vector<std::string> typedNames;
        command.add_option("DNA-FILE", typedNames, "the gene's file");
        RunOptionsLine line;
        line.declareAll(command);
        try {
            command.parse(argc, argv);
        } catch (const CLI::ParseError& error) {
            throw UsageError(error.what());
        }
        options = line.read();
        for (const std::string& typed : typedNames) {
            std::optional<std::string> name = utf8ToShiftJis(typed);
            if (!name) throw UsageError("the name holds characters that Shift-JIS cannot hold");
            names.push_back(std::move(*name));
        }
        if (options.keys) script = KeyScript::load(*options.keys);
    } catch (const std::exception& error) {
        web::postFailure(error.what());
        web::postFinished(2, "");
        return 2;
    }

    EvolutionOptions evolution;
    // The record log goes to the page's storage at once, in chunks rather than into the
    // worker's memory, so that the page can offer it while it is still being written; it stops
    // by itself before the storage's quota is used up, as the program's does before a full disk.
    evolution.recordLog.write = web::writeRecordLog;
    evolution.recordLog.blockSize = 1;
    evolution.recordLog.freeSpace = web::recordLogFreeSpace;
    RunSetUp run(options, script, std::move(evolution));
    WebFrontEnd frontEnd(run.screen(), run.plane(), std::move(script), ".", options.recovery);
    frontEnd.setInsight(&run.insight());
    frontEnd.setLineage(&run.history(), &run.requests());
    // The front-end passes the requests on, and the files save-as writes to the page.
    run.attach(frontEnd, true);
    const ProgramOutcome outcome = run.runProgram(makeCommandText(names));
    frontEnd.finish(outcome.exitStatus);
    return outcome.exitStatus;
}
