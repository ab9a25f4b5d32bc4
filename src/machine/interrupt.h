// The break key as the host sees it: SIGINT, SIGTERM, SIGHUP and SIGQUIT set a flag that the key
// sources read, so that a run ends where every file can be closed complete.
#pragma once

namespace codon {

// Installs handlers for SIGINT, SIGTERM, SIGHUP and SIGQUIT that only note the signal, and
// ignores SIGPIPE and SIGXFSZ so that a write to a closed pipe, or past a file-size limit, fails
// like any other write. A SIGHUP that was
// already ignored when the program started (nohup) stays ignored. The four signals are unblocked
// too, so that one sent before the program began is taken at once. Called first thing in main,
// before any file is opened; calling it again changes nothing.
void installInterruptHandlers();
bool interruptRequested();
// The break key pressed in a window: like a signal, but no signal's number.
void requestInterrupt();
// The display went away under the window: ends the run as a hang-up does (status 129), though
// no SIGHUP came.
void requestHangUp();
// The signal that asked for the end, or 0 when none did (the window's own break key, or none).
int interruptSignal();

// Thrown by throwIfInterrupted from long work (reading a long record log, say) once the break
// key has been asked for, so that a command unwinds at once; every file it writes is written
// whole or not at all, so nothing half-made is left. Deliberately no std::exception, so that no
// handler of failures takes it for one: commands catch it and end with breakExitStatus().
struct RunInterrupted {};
void throwIfInterrupted();

// The exit status of a program ended by the break key (SIGINT's, 128 + 2).
constexpr int interruptExitStatus = 130;
// The exit status of a run ended by the break key: 128 + the number of the signal that ended
// it, or interruptExitStatus when no signal did.
int breakExitStatus();

}  // namespace codon
