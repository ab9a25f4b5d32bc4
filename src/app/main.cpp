// The codon-garden command line: picks the sub-command, or starts the interactive program.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "app/commands.h"
#include "app/standard_output.h"
#include "platform/interrupt.h"

namespace {

const char* const commandsUsage =
    "Usage: codon-garden [OPTIONS] [DNA-FILE]     evolve a gene on the emulated screen\n"
    "       codon-garden score [--terms] FILE... | --dna TEXT\n"
    "                                               print each gene's life value and length\n"
    "       codon-garden evolve FILE [--trials N] [--record [LOG]] [--save NAME] [--quiet]\n"
    "                                               evolve without a screen\n"
    "       codon-garden search [GENE...] [--random N --length L --seed S] --trials T\n"
    "                           [--jobs J] [--out DIR] [--shard I/N]\n"
    "                                               many lineages on every core\n"
    "       codon-garden render FILE -o OUT.png [--scale N]\n"
    "       codon-garden render --explain FILE -o OUT.png [--scale N]\n"
    "       codon-garden render --sheet LOG -o OUT.png\n"
    "                                               pictures of creatures and lineages\n"
    "       codon-garden plot LOG -o OUT.svg|OUT.png  life value and length over generations\n"
    "       codon-garden extract LOG --generation N -o NAME.DNA\n"
    "                                               one individual of a record log as a gene\n"
    "\n"
    "Run 'codon-garden COMMAND --help' for a command's options.\n";

}  // namespace

namespace codon {
const char* commandSummary() { return commandsUsage; }
}  // namespace codon

namespace {

int runCommand(int argc, char** argv) {
    codon::Arguments arguments(argv + 1, argv + argc);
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
            if (first == "--version") {
                std::printf("codon-garden %s\n", CODON_VERSION);
                return 0;
            }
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
