// A command that waits (on standard input that sends nothing, on a reader that takes nothing)
// still ends at once on a signal, with the signal's status and no failure said; and a file-size
// limit is a full disk, never the signal that would kill the program with half a file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "batch/batch_test_support.h"
#include "genefile/record_log.h"

namespace codon {
namespace {

using batchtest::readBytes;
using batchtest::ScratchFolder;

// The program started in folder with pipes of the test's own for the streams asked for, and
// optionally a file-size limit.
class PipedProgram {
public:
    struct Setup {
        bool pipedInput = false;
        bool pipedOutput = false;
        std::optional<rlim_t> fileSizeLimit;
    };

    PipedProgram(const std::filesystem::path& folder, std::vector<std::string> arguments, Setup setup) {
        int input[2] = {-1, -1};
        int output[2] = {-1, -1};
        if (setup.pipedInput && ::pipe(input) != 0) ADD_FAILURE() << "no pipe";
        if (setup.pipedOutput && ::pipe(output) != 0) ADD_FAILURE() << "no pipe";
        // A small pipe fills with the first piece of any picture.
        if (setup.pipedOutput) ::fcntl(output[1], F_SETPIPE_SZ, 4096);
        std::vector<std::string> words{CODON_BINARY};
        words.insert(words.end(), arguments.begin(), arguments.end());
        pid_ = ::fork();
        if (pid_ == 0) {
            std::vector<char*> argv;
            for (auto& word : words) argv.push_back(word.data());
            argv.push_back(nullptr);
            if (::chdir(folder.c_str()) != 0) ::_exit(126);
            ::setenv("HOME", (folder / "home").c_str(), 1);
            ::setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
            if (setup.fileSizeLimit) {
                const rlimit limit{*setup.fileSizeLimit, *setup.fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            const int in = setup.pipedInput ? input[0] : ::open("/dev/null", O_RDONLY);
            const int out = setup.pipedOutput ? output[1]
                                              : ::open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(err, 2);
            for (const int fd : {input[0], input[1], output[0], output[1]}) {
                if (fd > 2) ::close(fd);
            }
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        if (setup.pipedInput) {
            ::close(input[0]);
            inputEnd_ = input[1];
        }
        if (setup.pipedOutput) {
            ::close(output[1]);
            outputEnd_ = output[0];
        }
        folder_ = folder;
    }
    ~PipedProgram() {
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        for (const int fd : {inputEnd_, outputEnd_}) {
            if (fd >= 0) ::close(fd);
        }
    }
    PipedProgram(const PipedProgram&) = delete;
    PipedProgram& operator=(const PipedProgram&) = delete;

    void signal(int number) const { ::kill(pid_, number); }
    // The reader goes away, as `| head -c 100` does once it has read enough.
    void closeReader() {
        ::close(outputEnd_);
        outputEnd_ = -1;
    }

    // True once the program has filled the pipe it writes to and so waits on it, within limit.
    bool waitsOnItsReader(std::chrono::milliseconds limit) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            int waiting = 0;
            if (::ioctl(outputEnd_, FIONREAD, &waiting) == 0 && waiting >= 4096) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // The exit status (1000 + the signal that ended it), or nothing when it still runs after limit.
    std::optional<int> endWithin(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            int raw = 0;
            if (::waitpid(pid_, &raw, WNOHANG) == pid_) {
                waited_ = true;
                return WIFEXITED(raw) ? WEXITSTATUS(raw) : 1000 + WTERMSIG(raw);
            }
            if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::string err() const { return readBytes(folder_ / "stderr.txt"); }

private:
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    int inputEnd_ = -1;
    int outputEnd_ = -1;
    bool waited_ = false;
};

std::string longLog() {
    std::string log = recordLogHeader("G", "GOD");
    for (int i = 0; i < 300; ++i) {
        log += recordLine(batchtest::mixedDna(90 + i % 40, static_cast<std::uint32_t>(i + 1)), 3 * i + 1,
                          static_cast<float>(100 + i));
    }
    return log;
}

TEST(WaitingCommand, StandardInputThatSendsNothingEndsOnTheBreakKey) {
    ScratchFolder folder;
    for (const int number : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(number);
        PipedProgram score(folder.path(), {"score", "-"}, {.pipedInput = true});
        // Long enough for the program to be waiting on the pipe, which stays open.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        score.signal(number);
        const std::optional<int> ended = score.endWithin(std::chrono::seconds(10));
        ASSERT_TRUE(ended.has_value()) << "still waiting on standard input 10 s after the signal";
        EXPECT_EQ(*ended, 128 + number);
        EXPECT_EQ(score.err(), "");
        EXPECT_EQ(readBytes(folder / "stdout.txt"), "");
    }
}

TEST(WaitingCommand, AReaderThatTakesNothingHoldsTheCommandOnlyUntilASignal) {
    ScratchFolder folder;
    batchtest::writeBytes(folder / "K.DAT", longLog());
    const struct {
        std::vector<std::string> arguments;
        int signal;
    } cases[] = {
        {{"render", "--animate", "K.DAT", "-o", "-"}, SIGTERM},
        {{"render", "--animate", "K.DAT", "-o", "-"}, SIGINT},
        {{"plot", "K.DAT", "--format", "png", "-o", "-"}, SIGTERM},
        {{"plot", "K.DAT", "--format", "svg", "-o", "-"}, SIGINT},
        {{"render", "--sheet", "K.DAT", "-o", "-"}, SIGTERM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments) + " " + std::to_string(c.signal));
        PipedProgram program(folder.path(), c.arguments, {.pipedOutput = true});
        ASSERT_TRUE(program.waitsOnItsReader(std::chrono::seconds(20))) << program.err();
        program.signal(c.signal);
        const std::optional<int> ended = program.endWithin(std::chrono::seconds(10));
        ASSERT_TRUE(ended.has_value()) << "still blocked on its reader 10 s after the signal";
        EXPECT_EQ(*ended, 128 + c.signal);
        // A write that the signal cut short is no failure to be said.
        EXPECT_EQ(program.err(), "");
    }
}

// Without a signal, a reader that has gone is a failure: said once, with the system's reason, in
// place of the encoder's words for a full disk.
TEST(WaitingCommand, AReaderThatGoesAwayIsSaidAsSuch) {
    ScratchFolder folder;
    batchtest::writeBytes(folder / "K.DAT", longLog());
    for (const std::string command : {"render", "plot"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> arguments = {"render", "--animate", "K.DAT", "-o", "-"};
        if (command == "plot") arguments = {"plot", "K.DAT", "--format", "png", "-o", "-"};
        PipedProgram program(folder.path(), arguments, {.pipedOutput = true});
        ASSERT_TRUE(program.waitsOnItsReader(std::chrono::seconds(20))) << program.err();
        program.closeReader();
        const std::optional<int> ended = program.endWithin(std::chrono::seconds(10));
        ASSERT_TRUE(ended.has_value());
        EXPECT_EQ(*ended, 1);
        const std::string err = program.err();
        EXPECT_NE(err.find("codon-garden " + command + ": cannot write to standard output: Broken pipe\n"),
                  std::string::npos)
            << err;
        EXPECT_EQ(err.find("disk full"), std::string::npos) << err;
    }
}

TEST(WaitingCommand, AFileSizeLimitIsAFullDiskAndTheOldFilmIsKept) {
    ScratchFolder folder;
    batchtest::writeBytes(folder / "K.DAT", longLog());
    batchtest::writeBytes(folder / "film.gif", "the film before");
    PipedProgram render(folder.path(), {"render", "--animate", "K.DAT", "-o", "film.gif"},
                        {.fileSizeLimit = 32 * 1024});
    const std::optional<int> ended = render.endWithin(std::chrono::seconds(60));
    ASSERT_TRUE(ended.has_value());
    EXPECT_EQ(*ended, 1) << render.err();
    EXPECT_EQ(render.err(), "codon-garden render: film.gif: the storage is full (ERR=61)\n");
    EXPECT_EQ(readBytes(folder / "film.gif"), "the film before");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++entries;
    // K.DAT, film.gif and the two streams' files: no temporary file is left behind.
    EXPECT_EQ(entries, 4u);
}

}  // namespace
}  // namespace codon
