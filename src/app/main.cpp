// The codon-garden command line: picks the sub-command, or starts the interactive program.
#include <cstdio>
#include <exception>
#include <string>

#include "app/commands.h"
#include "app/standard_output.h"
#include "machine/interrupt.h"
#include "machine/interruptible_streams.h"
#include "machine/message_prefix.h"

namespace {

// Before anything else, before even the libraries' initialisers and the program's static
// objects: a signal from then on only asks the run to end where its files can be closed
// complete, and none is opened for writing before this. A signal sent in the first
// milliseconds would otherwise end the program as the signal's default does.
extern "C" void installHandlersFirst(int, char**, char**) { codon::installInterruptHandlers(); }
[[gnu::section(".preinit_array"), gnu::used]] void (*const handlersFirst)(int, char**,
                                                                          char**) = installHandlersFirst;

int runCommand(int argc, char** argv) {
    const codon::Arguments arguments(argv + 1, argv + argc);
    try {
        if (!arguments.empty()) {
            if (const codon::CommandRunner command = codon::findCommand(arguments.front())) {
                codon::setCommandName(arguments.front());
                return command(codon::Arguments(arguments.begin() + 1, arguments.end()));
            }
        }
        return codon::runInteractiveCommand(arguments);
    } catch (const codon::RunInterrupted&) {
        // Long work that a signal stopped, in a command that did not see to it itself.
        return codon::breakExitStatus();
    } catch (const std::exception& error) {
        // A write to a pipe that a signal cut short: the signal's status says it.
        if (codon::interruptRequested()) return codon::breakExitStatus();
        std::fprintf(stderr, "%s: %s\n", codon::messagePrefix().c_str(), error.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Once more, in case the earlier call could not run (the handlers are the same).
    codon::installInterruptHandlers();
    codon::makeStandardOutputInterruptible();
    return codon::finishStandardOutput(runCommand(argc, argv));
}
