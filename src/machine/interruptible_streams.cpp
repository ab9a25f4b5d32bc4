// Waiting on a pipe or a terminal with the ending signals let in only while waiting, so that a
// signal that comes just before the wait is not missed and one that comes during it ends it.
#include "machine/interruptible_streams.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>

#include "machine/interrupt.h"

namespace codon {

namespace {

sigset_t endingSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, number);
    return set;
}

// A signal taken by another thread (the window's) does not wake this one's ppoll: the wait looks
// at the flag again this often.
constexpr timespec flagLookInterval{0, 100'000'000};

}  // namespace

bool waitUntilReady(int fd, bool forWriting) {
    const sigset_t ending = endingSignalSet();
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &ending, &before);
    bool ready = false;
    // With the signals held back the flag cannot change unseen between the look and the wait;
    // ppoll lets them in for the wait alone.
    while (!interruptRequested()) {
        pollfd watched{fd, static_cast<short>(forWriting ? POLLOUT : POLLIN), 0};
        const int got = ::ppoll(&watched, 1, &flagLookInterval, &before);
        if (got > 0) {
            // An error or a hang-up is ready too: the read or write that follows says which.
            ready = true;
            break;
        }
        if (got < 0 && errno != EINTR) {
            ready = true;
            break;
        }
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return ready;
}

std::size_t readInterruptibly(int fd, char* buffer, std::size_t size) {
    for (;;) {
        if (!waitUntilReady(fd, false)) throw RunInterrupted{};
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
        throw std::runtime_error(std::strerror(errno));
    }
}

namespace {

std::atomic<int> writeError{0};

// Writes all of size, a pipe's atomic piece at a time, so that no single write can block once
// poll has said there is room. -1 with errno EINTR on the break key.
ssize_t writeStandardOutput(void* cookie, const char* bytes, std::size_t size) {
    const int fd = *static_cast<const int*>(cookie);
    std::size_t done = 0;
    while (done < size) {
        if (!waitUntilReady(fd, true)) {
            errno = EINTR;
            return -1;
        }
        const std::size_t piece = size - done < PIPE_BUF ? size - done : PIPE_BUF;
        const ssize_t wrote = ::write(fd, bytes + done, piece);
        if (wrote < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            writeError.store(errno);
            return -1;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return static_cast<ssize_t>(size);
}

int standardOutputDescriptor = STDOUT_FILENO;

}  // namespace

int standardOutputWriteError() { return writeError.load(); }

void makeStandardOutputInterruptible() {
#ifdef __EMSCRIPTEN__
    // The page's program writes to no pipe and takes no signal.
    return;
#else
    struct stat status {};
    if (::fstat(STDOUT_FILENO, &status) != 0) return;
    if (!S_ISFIFO(status.st_mode) && !S_ISSOCK(status.st_mode) && !S_ISCHR(status.st_mode)) return;
    const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    cookie_io_functions_t functions{};
    functions.write = writeStandardOutput;
    std::FILE* stream = ::fopencookie(&standardOutputDescriptor, "w", functions);
    if (stream == nullptr) return;
    // A terminal shows each line as it is ended, as the usual standard output does.
    if (terminal) std::setvbuf(stream, nullptr, _IOLBF, BUFSIZ);
    // The library's own standard output, unused from here on, holds nothing yet.
    stdout = stream;
#endif
}

}  // namespace codon
