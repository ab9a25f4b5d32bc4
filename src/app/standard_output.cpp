// The end of every command: standard output flushed and checked, the break key accounted for.
#include "app/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "machine/interrupt.h"
#include "machine/interruptible_streams.h"
#include "machine/message_prefix.h"

namespace codon {

bool standardOutputFailed() { return std::ferror(stdout) != 0; }

int finishStandardOutput(int status) {
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const bool failed = !flushed || standardOutputFailed();
    // A write that a signal cut short is no failure of its own: the signal's status says it.
    if (interruptRequested() && (status == 0 || failed)) return breakExitStatus();
    if (failed) {
        // The write that failed knows why; a flush with nothing left to write does not.
        const int error = errno != 0 ? errno : standardOutputWriteError();
        std::fprintf(stderr, "%s: cannot write to standard output%s%s\n", messagePrefix().c_str(),
                     error != 0 ? ": " : "", error != 0 ? std::strerror(error) : "");
        if (status == 0) status = 1;
    }
    return status;
}

}  // namespace codon
