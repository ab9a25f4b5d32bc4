// The codon-garden command line: picks the sub-command, or starts the interactive program.
#include <cstdio>
#include <exception>
#include <string>

#include "app/commands.h"
#include "app/standard_output.h"
#include "machine/interrupt.h"

namespace {

int runCommand(int argc, char** argv) {
    const codon::Arguments arguments(argv + 1, argv + argc);
    try {
        if (!arguments.empty()) {
            if (const codon::CommandRunner command = codon::findCommand(arguments.front())) {
                return command(codon::Arguments(arguments.begin() + 1, arguments.end()));
            }
        }
        return codon::runInteractiveCommand(arguments);
    } catch (const codon::RunInterrupted&) {
        // Long work that a signal stopped, in a command that did not see to it itself.
        return codon::breakExitStatus();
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
