// The break key as the host sees it: SIGINT and SIGTERM set a flag that the key sources read.
#pragma once

namespace codon {

// Installs handlers for SIGINT and SIGTERM that only set the flag.
void installInterruptHandlers();
bool interruptRequested();
void requestInterrupt();

// The exit status of a program ended by the break key.
constexpr int interruptExitStatus = 130;

}  // namespace codon
