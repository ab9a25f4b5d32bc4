// SIGINT and SIGTERM handlers that set a flag, so the program ends at a point where every open
// file can be closed complete.
#include "platform/interrupt.h"

#include <atomic>
#include <csignal>

namespace codon {
namespace {
std::atomic<bool> interrupted{false};
extern "C" void onInterruptSignal(int) { interrupted.store(true); }
}  // namespace

void installInterruptHandlers() {
    struct sigaction action {};
    action.sa_handler = onInterruptSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool interruptRequested() { return interrupted.load(); }
void requestInterrupt() { interrupted.store(true); }

}  // namespace codon
