// Signal handlers that only note which signal came, so the program ends at a point where every
// open file can be closed complete.
#include "machine/interrupt.h"

#include <atomic>
#include <csignal>

namespace codon {
namespace {
// The first signal's number; a later one does not overwrite it. -1: the break key without a
// signal.
std::atomic<int> requestedBy{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler may only touch lock-free atomics");

extern "C" void onInterruptSignal(int number) {
    int none = 0;
    requestedBy.compare_exchange_strong(none, number);
}

constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
}  // namespace

void installInterruptHandlers() {
    sigset_t ending;
    sigemptyset(&ending);
    for (int number : endingSignals) {
        struct sigaction previous {};
        sigaction(number, nullptr, &previous);
        // Whoever started us under nohup asked for the run to outlive its terminal.
        if (number == SIGHUP && previous.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = onInterruptSignal;
        sigemptyset(&action.sa_mask);
        // Interrupted reads and writes are restarted: the flag is looked at between trials.
        action.sa_flags = SA_RESTART;
        sigaction(number, &action, nullptr);
        sigaddset(&ending, number);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
    // A file-size limit (ulimit -f) then fails the write with EFBIG, which is said as a full
    // disk, instead of killing the program with half a file.
    sigaction(SIGXFSZ, &ignore, nullptr);
    // A mask inherited from the starting process would hold these back for good.
    sigprocmask(SIG_UNBLOCK, &ending, nullptr);
}

bool interruptRequested() { return requestedBy.load() != 0; }

void requestInterrupt() {
    int none = 0;
    requestedBy.compare_exchange_strong(none, -1);
}

void throwIfInterrupted() {
    if (interruptRequested()) throw RunInterrupted{};
}

void requestHangUp() { onInterruptSignal(SIGHUP); }

int interruptSignal() {
    const int number = requestedBy.load();
    return number > 0 ? number : 0;
}

int breakExitStatus() {
    const int number = interruptSignal();
    return number > 0 ? 128 + number : interruptExitStatus;
}

}  // namespace codon
