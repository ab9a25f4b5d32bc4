// Reading and writing a pipe or a terminal in a way the break key ends: a program blocked on a
// reader that takes nothing, or on a writer that sends nothing, still ends at once on a signal.
#pragma once

#include <cstddef>

namespace codon {

// Waits until fd can be read (or written) without blocking. False as soon as the break key has
// been asked for, whether before the wait or during it, on this thread or another.
bool waitUntilReady(int fd, bool forWriting);

// Reads what fd has, up to size bytes, after waitUntilReady: 0 at the end of the data. Throws
// RunInterrupted on the break key, std::runtime_error (with the system's reason) when the read
// fails.
std::size_t readInterruptibly(int fd, char* buffer, std::size_t size);

// Puts standard output, when it is a pipe, a terminal or a socket, behind a stream that waits
// through waitUntilReady, so that a reader that has stopped reading holds the program only until
// a signal comes; the write then fails with EINTR, and the command ends with the signal's
// status. A regular file is left as it is: it never keeps a writer waiting. Called once, in main,
// before anything is written.
void makeStandardOutputInterruptible();

// The errno of the write to that stream that failed (EPIPE for a reader that has gone), or 0:
// the reason is said when the command ends, after the library may have changed errno.
int standardOutputWriteError();

}  // namespace codon
