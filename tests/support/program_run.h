// The built program started by a test as a child process: in a scratch folder that holds its
// standard output and error (stdout.txt, stderr.txt) and its home and state folders, with the
// start a test may ask for (an input file, a signal already waiting, a closed pipe for output,
// SIGHUP ignored, a file size limit), waited for with or without a limit.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <thread>
#include <vector>

namespace codon::testsupport {

// The program under test: the one this build made, or CODON_TEST_PROGRAM when set (the tests
// run as another user run a copy that user can reach).
inline std::string builtProgram() {
    const char* chosen = std::getenv("CODON_TEST_PROGRAM");
    return chosen != nullptr && *chosen != '\0' ? std::string(chosen) : std::string(CODON_BINARY);
}

struct ProgramStart {
    // Standard input is this file (a path, or a name in the folder) when given, else empty.
    std::string input{};
    // Sent to the program before its first instruction: blocked and raised in the child before
    // exec, so that it comes as soon as the program lets it.
    int pendingSignal = 0;
    // Standard output is a pipe whose reading end is closed before the program starts.
    bool stdoutToClosedPipe = false;
    // SIGHUP ignored, as nohup starts a program.
    bool hangupIgnored = false;
    // The largest file the program may write, and whether SIGXFSZ is ignored so that a write
    // past it fails with EFBIG rather than ending the program.
    rlim_t fileSizeLimit = RLIM_INFINITY;
    bool fileSizeSignalIgnored = false;
    // Set in the program's environment beside HOME and XDG_STATE_HOME (TZ, for one).
    std::vector<std::pair<std::string, std::string>> environment{};
};

class ChildProgram {
public:
    ChildProgram(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
                 const ProgramStart& start = {})
        : folder_(folder) {
        std::vector<std::string> words{builtProgram()};
        words.insert(words.end(), arguments.begin(), arguments.end());
        int pipeEnds[2] = {-1, -1};
        if (start.stdoutToClosedPipe && ::pipe(pipeEnds) != 0) ADD_FAILURE() << "no pipe";
        pid_ = ::fork();
        if (pid_ == 0) startChild(words, start, pipeEnds);
        if (start.stdoutToClosedPipe) {
            ::close(pipeEnds[0]);
            ::close(pipeEnds[1]);
        }
        EXPECT_GT(pid_, 0) << "fork failed";
    }
    ~ChildProgram() {
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    void signal(int number) { ::kill(pid_, number); }

    // The exit status, or 1000 + the signal that ended it.
    int wait() {
        int raw = 0;
        ::waitpid(pid_, &raw, 0);
        waited_ = true;
        return statusOf(raw);
    }
    // The same once it has ended, or nothing when it still runs after limit (it is then killed
    // when the child goes).
    std::optional<int> waitWithin(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            int raw = 0;
            if (::waitpid(pid_, &raw, WNOHANG) == pid_) {
                waited_ = true;
                return statusOf(raw);
            }
            if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    std::string out() const { return contentsOf(folder_ / "stdout.txt"); }
    std::string err() const { return contentsOf(folder_ / "stderr.txt"); }

private:
    static int statusOf(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : 1000 + WTERMSIG(raw); }

    static std::string contentsOf(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // In the child: only calls that are safe between fork and exec, and _exit on any failure.
    [[noreturn]] void startChild(std::vector<std::string>& words, const ProgramStart& start,
                                 const int pipeEnds[2]) {
        std::vector<char*> argv;
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        if (::chdir(folder_.c_str()) != 0) ::_exit(126);
        // Whatever the program keeps in the user's home or state folder stays in the scratch folder.
        ::setenv("HOME", (folder_ / "home").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (folder_ / "state").c_str(), 1);
        for (const auto& [name, value] : start.environment) ::setenv(name.c_str(), value.c_str(), 1);
        const int in = ::open(start.input.empty() ? "/dev/null" : start.input.c_str(), O_RDONLY);
        const int out = start.stdoutToClosedPipe ? pipeEnds[1]
                                                 : ::open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) ::_exit(126);
        if (start.stdoutToClosedPipe) ::close(pipeEnds[0]);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        // A program a test ends on purpose leaves no core file behind.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        if (start.fileSizeLimit != RLIM_INFINITY) {
            const rlimit size{start.fileSizeLimit, start.fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &size);
        }
        // The test runner may itself run with SIGPIPE ignored; the program must not rely on that.
        ::signal(SIGPIPE, SIG_DFL);
        ::signal(SIGXFSZ, start.fileSizeSignalIgnored ? SIG_IGN : SIG_DFL);
        if (start.hangupIgnored) ::signal(SIGHUP, SIG_IGN);
        if (start.pendingSignal != 0) {
            sigset_t held;
            sigemptyset(&held);
            sigaddset(&held, start.pendingSignal);
            ::sigprocmask(SIG_BLOCK, &held, nullptr);
            ::raise(start.pendingSignal);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }

    std::filesystem::path folder_;
    pid_t pid_ = -1;
    bool waited_ = false;
};

}  // namespace codon::testsupport
