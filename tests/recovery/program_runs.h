// Helpers for the tests of how runs end: the built program started in a scratch folder (its
// state folder inside it), with a signal already waiting or with standard output a pipe that
// nobody reads, and what the run left there.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "batch/batch_test_support.h"
#include "genefile/dna_file.h"
#include "genefile/kept_files.h"
#include "genefile/record_log_reader.h"

namespace codon::recoverytest {

namespace fs = std::filesystem;
using batchtest::readBytes;
using batchtest::ScratchFolder;

struct Start {
    // Sent to the program before its first instruction: blocked and raised in the child before
    // exec, so that it waits for the program to take it.
    int pendingSignal = 0;
    // Standard output is a pipe whose reading end is closed before the program starts.
    bool stdoutToClosedPipe = false;
    // SIGHUP ignored, as nohup starts a program.
    bool hangupIgnored = false;
    // Set in the program's environment beside HOME and XDG_STATE_HOME (TZ, for one).
    std::vector<std::pair<std::string, std::string>> environment{};
};

class Program {
public:
    Program(const fs::path& folder, const std::vector<std::string>& arguments, Start start = {})
        : folder_(folder) {
        std::vector<std::string> words{CODON_BINARY};
        words.insert(words.end(), arguments.begin(), arguments.end());
        int pipeEnds[2] = {-1, -1};
        if (start.stdoutToClosedPipe && ::pipe(pipeEnds) != 0) ADD_FAILURE() << "no pipe";
        pid_ = ::fork();
        if (pid_ == 0) {
            std::vector<char*> argv;
            for (auto& word : words) argv.push_back(word.data());
            argv.push_back(nullptr);
            if (::chdir(folder.c_str()) != 0) ::_exit(126);
            ::setenv("HOME", (folder / "home").c_str(), 1);
            ::setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
            for (const auto& [name, value] : start.environment) ::setenv(name.c_str(), value.c_str(), 1);
            const int in = ::open("/dev/null", O_RDONLY);
            const int out = start.stdoutToClosedPipe
                                ? pipeEnds[1]
                                : ::open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in < 0 || out < 0 || err < 0) ::_exit(126);
            if (start.stdoutToClosedPipe) ::close(pipeEnds[0]);
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(err, 2);
            // The test runner may itself run with SIGPIPE ignored; the program must not rely
            // on that.
            ::signal(SIGPIPE, SIG_DFL);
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
        if (start.stdoutToClosedPipe) {
            ::close(pipeEnds[0]);
            ::close(pipeEnds[1]);
        }
        EXPECT_GT(pid_, 0) << "fork failed";
    }
    ~Program() {
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    void signal(int number) { ::kill(pid_, number); }
    // The exit status, or 1000 + the signal that killed it.
    int wait() {
        int raw = 0;
        ::waitpid(pid_, &raw, 0);
        waited_ = true;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : 1000 + WTERMSIG(raw);
    }
    std::string out() const { return readBytes(folder_ / "stdout.txt"); }
    std::string err() const { return readBytes(folder_ / "stderr.txt"); }

private:
    fs::path folder_;
    pid_t pid_ = -1;
    bool waited_ = false;
};

// Waits, a while at most, until the file has grown past so many bytes.
inline bool waitForGrowth(const fs::path& path, std::uintmax_t bytes) {
    for (int i = 0; i < 6000; ++i) {
        std::error_code error;
        if (fs::file_size(path, error) > bytes && !error) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

inline fs::path recoveryFolderOf(const fs::path& folder) { return folder / "state" / "codon-garden" / "recovery"; }

// Every copy a run kept of the gene in the recovery folder (NAME-STAMP-SEQ.DNA), in the
// folder's order: the runs' numbers.
inline std::vector<fs::path> recoveryCopies(const fs::path& recovery, std::string_view name) {
    std::vector<fs::path> paths;
    for (const KeptFile& kept : listKeptFiles(recovery, name)) paths.push_back(kept.path);
    return paths;
}

// The copy of the gene that the one run in this scratch folder kept (a path that does not
// exist when there is none, so that the checks on it fail with the name shown).
inline fs::path recoveryPath(const fs::path& folder, std::string_view name) {
    const fs::path recovery = recoveryFolderOf(folder);
    const std::vector<fs::path> copies = recoveryCopies(recovery, name);
    EXPECT_LE(copies.size(), 1u) << "more than one copy of " << name;
    return copies.empty() ? recovery / (std::string(name) + "-no-copy.DNA") : copies.back();
}
inline fs::path recoveryPath(const ScratchFolder& folder, std::string_view name) {
    return recoveryPath(folder.path(), name);
}

// A gene file as our writer writes it, read back; the record's name is not in the file.
inline GeneRecord readGene(const fs::path& path) {
    GeneRecord record;
    readGeneFile(path, record);
    return record;
}

// Every record line of a log that must be complete: its bytes end with a line end and the
// reader takes all of them.
inline RecordLogContents completeLog(const fs::path& path) {
    const std::string bytes = readBytes(path);
    EXPECT_GE(bytes.size(), 2u);
    if (bytes.size() >= 2) {
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << "the log ends mid-line";
    }
    return parseRecordLog(bytes);
}

}  // namespace codon::recoverytest
