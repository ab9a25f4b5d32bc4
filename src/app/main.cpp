// The codon-garden command line: picks the sub-command, or starts the interactive program.
#include <cstdio>
#include <exception>
#include <string>

#include "app/commands.h"
#include "app/standard_output.h"
#include "platform/interrupt.h"

namespace {

int runCommand(int argc, char** argv) {
    const codon::Arguments arguments(argv + 1, argv + argc);
    try {
        if (!arguments.empty()) {
            const std::string& first = arguments.front();
            const codon::Arguments rest(arguments.begin() + 1, arguments.end());
            if (first == "score") return codon::runScoreCommand(rest);
            if (first == "evolve") return codon::runEvolveCommand(rest);
            if (first == "search") return codon::runSearchCommand(rest);
            if (first == "render") return codon::runRenderCommand(rest);
            if (first == "plot") return codon::runPlotCommand(rest);
            if (first == "extract") return codon::runExtractCommand(rest);
        }
        return codon::runInteractiveCommand(arguments);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "codon-garden: %s\n", error.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything else: a signal from now on only asks the run to end where its files can be
    // closed complete, and none is opened for writing before this.
    codon::installInterruptHandlers();
    return codon::finishStandardOutput(runCommand(argc, argv));
}
