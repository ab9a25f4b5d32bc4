// The codon-garden command line: picks the sub-command, or starts the interactive program.
#include <cstdio>
#include <exception>
#include <string>

#include "app/commands.h"

int main(int argc, char** argv) {
    const codon::Arguments arguments(argv + 1, argv + argc);
    try {
        if (!arguments.empty()) {
            const std::string& first = arguments.front();
            const codon::Arguments rest(arguments.begin() + 1, arguments.end());
            if (first == "score") return codon::runScoreCommand(rest);
            if (first == "evolve") return codon::runEvolveCommand(rest);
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
