// Tests that every file a command writes is whole or untouched: each kind of output against each
// fault a target or a disk can put in its way, every command under each ending signal, and a
// crafted log that once made plot run for minutes.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <thread>

#include "batch/batch_test_support.h"
#include "genefile/record_log.h"
#include "support/program_run.h"

namespace codon {
namespace {

namespace fs = std::filesystem;
using batchtest::readBytes;
using batchtest::ScratchFolder;
using batchtest::writeBytes;

// How a child is started beside the plain run: a file size limit, what SIGXFSZ does then, and a
// signal already waiting when the program starts (blocked, so that it comes as soon as the
// program lets it).
struct Launch {
    rlim_t fileSizeLimit = RLIM_INFINITY;
    bool ignoreFileSizeSignal = true;
    int pendingSignal = 0;
};

struct Ending {
    int status = -1;  // the exit status, or 1000 + the signal that ended the program
    bool inTime = true;
    std::string err;
};

// Runs the program in the folder, killing it and saying so when it takes longer than the watchdog
// allows: a command that hangs fails its test instead of stalling the suite.
Ending runWatched(const fs::path& folder, const std::vector<std::string>& arguments,
                  const Launch& launch = {}, std::chrono::seconds watchdog = std::chrono::seconds(20)) {
    testsupport::ChildProgram child(folder, arguments,
                                    {.pendingSignal = launch.pendingSignal,
                                     .fileSizeLimit = launch.fileSizeLimit,
                                     .fileSizeSignalIgnored = launch.ignoreFileSizeSignal});
    Ending ending;
    const std::optional<int> status = child.waitWithin(watchdog);
    // Still running at the watchdog: the child is killed as it goes.
    ending.inTime = status.has_value();
    ending.status = status.value_or(1000 + SIGKILL);
    ending.err = child.err();
    return ending;
}

std::string smallLog(std::size_t records) {
    std::string bytes = recordLogHeader("LINE", "GOD");
    for (std::size_t i = 0; i < records; ++i) {
        bytes += recordLine(batchtest::mixedDna(60 + i, static_cast<std::uint32_t>(i)),
                            static_cast<std::int32_t>(5 * i + 1), static_cast<float>(100 * i));
    }
    return bytes;
}

// The gene and the log every command below reads.
void writeInputs(const ScratchFolder& folder) {
    batchtest::writeGene(folder / "G.DNA", 0, "GOD", batchtest::lively);
    writeBytes(folder / "LOG.DAT", smallLog(30));
}

bool holdsTemporary(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(".codon-garden-", 0) == 0) return true;
    }
    return false;
}

// Each kind of file the commands write, with the name it is written under.
struct Output {
    const char* what;
    const char* extension;
    std::function<std::vector<std::string>(const std::string&)> command;
};

const std::vector<Output>& outputs() {
    static const std::vector<Output> all = {
        {"render", ".png",
         [](const std::string& to) {
             return std::vector<std::string>{"render", "G.DNA", "-o", to};
         }},
        {"render --explain", ".png",
         [](const std::string& to) {
             return std::vector<std::string>{"render", "--explain", "G.DNA", "-o", to};
         }},
        {"render --sheet", ".png",
         [](const std::string& to) {
             return std::vector<std::string>{"render", "--sheet", "LOG.DAT", "-o", to};
         }},
        {"plot png", ".png",
         [](const std::string& to) {
             return std::vector<std::string>{"plot", "LOG.DAT", "-o", to};
         }},
        {"plot svg", ".svg",
         [](const std::string& to) {
             return std::vector<std::string>{"plot", "LOG.DAT", "-o", to};
         }},
        {"extract", ".DNA",
         [](const std::string& to) {
             return std::vector<std::string>{"extract", "LOG.DAT", "--generation", "76", "-o", to};
         }},
        {"evolve --save", ".DNA",
         [](const std::string& to) {
             return std::vector<std::string>{"evolve", "G.DNA", "-n", "300", "--save", to};
         }},
        {"--screenshot", ".png",
         [](const std::string& to) {
             return std::vector<std::string>{"--headless", "-n", "50", "G", "--screenshot", to};
         }},
        {"--text-dump", ".txt",
         [](const std::string& to) {
             return std::vector<std::string>{"--headless", "-n", "50", "G", "--text-dump", to};
         }},
    };
    return all;
}

const std::string oldBytes = "the old file, which must survive\n";

TEST(WholeOutputs, EveryOutputLeavesTheOldFileOrTheThingInItsPlaceUnderEveryFault) {
    for (const Output& output : outputs()) {
        SCOPED_TRACE(output.what);
        ScratchFolder folder;
        writeInputs(folder);
        const std::string target = std::string("out") + output.extension;
        const fs::path path = folder / target;

        // The plain run: the bytes every good write must give.
        const std::string reference = std::string("ref") + output.extension;
        ASSERT_EQ(runWatched(folder.path(), output.command(reference)).status, 0);
        const std::string expected = readBytes(folder / reference);
        ASSERT_GT(expected.size(), oldBytes.size());

        // Not a file: refused before anything is written, and left in its place.
        const struct {
            const char* fault;
            std::function<void()> make;
            std::function<bool(const fs::path&)> stillThere;
        } notFiles[] = {
            {"a link to a device", [&] { fs::create_symlink("/dev/full", path); },
             [](const fs::path& p) { return fs::is_symlink(p) && fs::read_symlink(p) == "/dev/full"; }},
            {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); },
             [](const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); }},
            {"a folder", [&] { fs::create_directory(path); },
             [](const fs::path& p) { return fs::is_directory(fs::symlink_status(p)); }},
        };
        for (const auto& [fault, make, stillThere] : notFiles) {
            SCOPED_TRACE(fault);
            make();
            const Ending ending = runWatched(folder.path(), output.command(target));
            EXPECT_TRUE(ending.inTime) << "the command hung";
            EXPECT_EQ(ending.status, 1) << ending.err;
            EXPECT_TRUE(stillThere(path));
            EXPECT_FALSE(holdsTemporary(folder.path()));
            fs::remove(path);
        }

        // A link is written through: it stays a link, and its target is replaced whole.
        writeBytes(folder / "old.bin", oldBytes);
        fs::create_symlink("old.bin", path);
        EXPECT_EQ(runWatched(folder.path(), output.command(target)).status, 0);
        EXPECT_TRUE(fs::is_symlink(path));
        EXPECT_EQ(readBytes(folder / "old.bin"), expected);
        fs::remove(path);

        // A disk that cannot take the file (a file size limit below its size): the old file stays.
        writeBytes(path, oldBytes);
        Launch full;
        full.fileSizeLimit = expected.size() - 1;
        const Ending refused = runWatched(folder.path(), output.command(target), full);
        EXPECT_EQ(refused.status, 1) << refused.err;
        EXPECT_EQ(readBytes(path), oldBytes);
        EXPECT_FALSE(holdsTemporary(folder.path()));

        // The limit's signal left at its default (as a shell's ulimit -f leaves it) is still a
        // full disk, never the end of the program with half a file: status 1, the old file kept.
        Launch signalled = full;
        signalled.ignoreFileSizeSignal = false;
        const Ending limited = runWatched(folder.path(), output.command(target), signalled);
        EXPECT_EQ(limited.status, 1) << limited.err;
        EXPECT_NE(limited.err.find("the storage is full (ERR=61)"), std::string::npos) << limited.err;
        EXPECT_EQ(readBytes(path), oldBytes);
        EXPECT_FALSE(holdsTemporary(folder.path()));

        // A process that died in the middle of a write left its temporary file: the next write
        // clears it.
        const pid_t died = ::fork();
        if (died == 0) ::_exit(0);
        ASSERT_GT(died, 0);
        ::waitpid(died, nullptr, 0);
        writeBytes(folder / (".codon-garden-" + std::to_string(died) + "-0.tmp"), "half a file");
        ASSERT_TRUE(holdsTemporary(folder.path()));
        EXPECT_EQ(runWatched(folder.path(), output.command(reference)).status, 0);
        EXPECT_FALSE(holdsTemporary(folder.path()));
    }
}

// A signal that arrives as soon as the program can take it: each command ends with 128 + its
// number at once, and what it writes is either its old file (the log was still being read) or
// whole.
TEST(WholeOutputs, EveryCommandEndsOnEachSignalWithItsOutputsWholeOrUntouched) {
    const std::vector<std::vector<std::string>> commands = {
        {"render", "G.DNA", "-o", "out.png"},
        {"render", "--sheet", "LOG.DAT", "-o", "out.png"},
        {"plot", "LOG.DAT", "-o", "out.png"},
        {"plot", "LOG.DAT", "-o", "out.svg"},
        {"extract", "LOG.DAT", "--generation", "76", "-o", "out.DNA"},
        {"score", "G.DNA"},
        {"evolve", "G.DNA", "--record", "--save", "out.DNA"},
        {"--headless", "G", "--text-dump", "out.txt"},
    };
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        for (const auto& command : commands) {
            SCOPED_TRACE(::testing::PrintToString(command) + " signal " + std::to_string(signalNumber));
            ScratchFolder folder;
            writeInputs(folder);
            const std::string output = command.back();
            const bool writes = output.find('.') != std::string::npos && output != "G.DNA";
            if (writes) writeBytes(folder / output, oldBytes);
            Launch launch;
            launch.pendingSignal = signalNumber;
            const Ending ending = runWatched(folder.path(), command, launch, std::chrono::seconds(10));
            EXPECT_TRUE(ending.inTime) << "the command went on after the signal";
            EXPECT_EQ(ending.status, 128 + signalNumber) << ending.err;
            EXPECT_FALSE(holdsTemporary(folder.path()));
            if (!writes) continue;
            const std::string left = readBytes(folder / output);
            if (command[0] == "render" && command[1] == "--sheet") {
                EXPECT_EQ(left, oldBytes) << "the sheet was written after the signal";
            } else if (command[0] == "plot" || command[0] == "extract") {
                EXPECT_EQ(left, oldBytes) << "the log was read on after the signal";
            } else if (left != oldBytes) {
                // Written once the run had stopped: whole, as a plain run writes it.
                EXPECT_GT(left.size(), oldBytes.size());
            }
        }
    }
}

// A hang guard, not a speed measure: a 2.5 KB log whose life values swing to -10^9 once made
// plot draw lines billions of pixels long, for a minute and a half.
TEST(WholeOutputs, ACraftedLogOfHugeValuesIsPlottedWithinSeconds) {
    ScratchFolder folder;
    std::string log = recordLogHeader("X", "GOD");
    for (int i = 0; log.size() < 2500; ++i) {
        log += recordLine("ACG", i * 1000, i % 2 == 0 ? 1000.0f : -1e9f);
    }
    writeBytes(folder / "CRAFTED.DAT", log);
    for (const char* output : {"c.png", "c.svg"}) {
        const Ending ending = runWatched(folder.path(), {"plot", "CRAFTED.DAT", "-o", output}, {},
                                         std::chrono::seconds(10));
        ASSERT_TRUE(ending.inTime) << "plot of a " << log.size()
                                   << "-byte log ran past 10 seconds: values are not clipped to "
                                      "what can be drawn";
        EXPECT_EQ(ending.status, 0) << ending.err;
    }
    EXPECT_EQ(batchtest::pngSize(readBytes(folder / "c.png")), std::make_pair(960, 640));
}

// A script line whose individual the run never reached is said and skipped; the run still ends
// with the picture and the dump it was asked for, and status 1 for the script's mistake.
TEST(WholeOutputs, AScriptedBranchTheHistoryLacksStillLeavesEveryResult) {
    ScratchFolder folder;
    writeInputs(folder);
    writeBytes(folder / "keys.txt", "40 BRANCH 39\n");
    const Ending ending = runWatched(folder.path(), {"--headless", "--keys", "keys.txt", "-n", "60", "G",
                                                     "--screenshot", "s.png", "--text-dump", "d.txt"});
    EXPECT_EQ(ending.status, 1);
    EXPECT_NE(ending.err.find("key script, trial 40"), std::string::npos) << ending.err;
    EXPECT_EQ(batchtest::pngSize(readBytes(folder / "s.png")), std::make_pair(640, 400));
    EXPECT_FALSE(readBytes(folder / "d.txt").empty());
}

// A failed screenshot does not keep the text dump from being written.
TEST(WholeOutputs, EachResultIsWrittenWhateverBecomesOfTheOther) {
    ScratchFolder folder;
    writeInputs(folder);
    fs::create_directory(folder / "s.png");
    writeBytes(folder / "d.txt", oldBytes);
    const Ending ending = runWatched(folder.path(), {"--headless", "-n", "20", "G", "--screenshot", "s.png",
                                                     "--text-dump", "d.txt"});
    EXPECT_EQ(ending.status, 1);
    EXPECT_NE(ending.err.find("s.png"), std::string::npos) << ending.err;
    EXPECT_NE(readBytes(folder / "d.txt"), oldBytes);
}

// Outputs that would take an input's place, and a birth generation the counter cannot go past,
// are refused before anything is written.
TEST(WholeOutputs, OutputsOverTheirInputsAndAnExhaustedCounterAreRefusedAtStart) {
    const struct {
        std::vector<std::string> command;
        const char* kept;  // the file that must be left as it was
    } cases[] = {
        {{"evolve", "G.DNA", "-n", "10", "--record=G.DNA"}, "G.DNA"},
        {{"evolve", "G.DNA", "-n", "10", "--record=LOG.dna"}, "LOG.dna"},
        {{"evolve", "G.DNA", "-n", "10", "--record=LOG.DAT", "--save", "LOG.DAT"}, "LOG.DAT"},
        {{"extract", "LOG.DAT", "--generation", "76", "-o", "LOG.DAT"}, "LOG.DAT"},
        {{"render", "--sheet", "L.png", "-o", "./L.png"}, "L.png"},
        {{"plot", "L.svg", "-o", "sub/../L.svg"}, "L.svg"},
        {{"--headless", "-n", "5", "G", "--text-dump", "G.DNA"}, "G.DNA"},
        // Born at the counter's largest value: no trial can follow, in either front-end.
        {{"evolve", "TOP.DNA", "-n", "300", "--record=TOP.DAT"}, "TOP.DAT"},
        {{"--headless", "-n", "5", "TOP"}, "TOP.DNA"},
    };
    for (const auto& [command, kept] : cases) {
        SCOPED_TRACE(::testing::PrintToString(command));
        ScratchFolder folder;
        writeInputs(folder);
        batchtest::writeGene(folder / "TOP.DNA", 2147483647, "GOD", batchtest::lively);
        fs::create_directory(folder / "sub");
        const fs::path keptPath = folder / kept;
        if (!fs::exists(keptPath)) writeBytes(keptPath, oldBytes);
        const std::string before = readBytes(keptPath);
        const Ending ending = runWatched(folder.path(), command);
        EXPECT_EQ(ending.status, 1) << ending.err;
        EXPECT_FALSE(ending.err.empty());
        if (command[1].rfind("TOP", 0) == 0 || command[3] == "TOP") {
            EXPECT_NE(ending.err.find("AGE=2147483647"), std::string::npos) << ending.err;
        }
        EXPECT_EQ(readBytes(keptPath), before);
    }
}

}  // namespace
}  // namespace codon
