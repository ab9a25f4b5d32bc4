// A failure is said on standard error in English, as "codon-garden COMMAND: FILE: words
// (ERR=n)", whatever the locale; and a headless run that went on after a failed save, a record
// log on a full disk or a recovery copy that could not be kept ends with status 1, its other
// outputs still written.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_test_support.h"
#include "genefile/record_log.h"
#include "genefile/record_log_reader.h"

namespace codon {
namespace {

using batchtest::readBytes;
using batchtest::runProgram;
using batchtest::ScratchFolder;

// Sets a variable for one test and puts back what was there.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* before = std::getenv(name)) before_ = before;
        ::setenv(name, value, 1);
    }
    ~ScopedVariable() {
        if (before_) {
            ::setenv(name_, before_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> before_;
};

bool allAscii(const std::string& text) {
    for (const char byte : text) {
        if (static_cast<unsigned char>(byte) >= 0x80) return false;
    }
    return true;
}

TEST(FailuresSaid, EveryCommandSaysItsFailureInEnglishWithItsNameAndTheFile) {
    ScratchFolder folder;
    std::string log = recordLogHeader("G", "GOD");
    for (int i = 0; i < 3; ++i) log += recordLine("GAG", 10 * i + 1, static_cast<float>(i));
    batchtest::writeBytes(folder / "K.DAT", log);
    std::filesystem::create_symlink("K.DAT", folder / "same.gif");
    const ScopedVariable locale("LC_ALL", "C");
    const struct {
        std::vector<std::string> arguments;
        std::string err;  // the whole of standard error
    } cases[] = {
        {{"evolve", "nofile.DNA"}, "codon-garden evolve: nofile.DNA: no such file (ERR=53)\n"},
        {{"--headless", "-n", "5", "NOSUCH"}, "codon-garden: NOSUCH.DNA: no such file (ERR=53)\n"},
        {{"score", "nofile.DNA"}, "codon-garden score: nofile.DNA: no such file (ERR=53)\n"},
        {{"render", "nofile.DNA", "-o", "x.png"},
         "codon-garden render: nofile.DNA: no such file (ERR=53)\n"},
        {{"plot", "nofile.DAT", "-o", "x.svg"}, "codon-garden plot: nofile.DAT: no such file (ERR=53)\n"},
        {{"extract", "nofile.DAT", "--generation", "1", "-o", "X"},
         "codon-garden extract: nofile.DAT: no such file (ERR=53)\n"},
        {{"evolve", "no/such/G.DNA"}, "codon-garden evolve: no/such/G.DNA: no such folder (ERR=76)\n"},
        // A film's log is a record log, not a gene file.
        {{"render", "--animate", "K.DAT", "-o", "same.gif"},
         "codon-garden render: same.gif is the record log being read; writing there would replace it "
         "(nothing was written)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const auto run = runProgram(folder.path(), c.arguments);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_TRUE(allAscii(run.err)) << run.err;
    }
    EXPECT_EQ(readBytes(folder / "K.DAT"), log);
}

// What a headless run leaves, and the status it ends with.
struct HeadlessRun {
    int status = -1;
    std::string err;
    std::string textDump;
};

// The run of NUKL-like G.DNA in folder, with the script and, when given, a file-size limit in
// KiB (as the shell's ulimit -f takes it, in 1024-byte blocks under bash).
HeadlessRun runHeadless(const ScratchFolder& folder, const std::string& script, int trials,
                        std::optional<int> fileSizeKiB = std::nullopt, const std::string& options = "") {
    batchtest::writeBytes(folder / "keys.txt", script);
    const std::string limit = fileSizeKiB ? "ulimit -f " + std::to_string(*fileSizeKiB) + "; " : "";
    // Absolute, as the state folder must be for the program to take it.
    const std::string command = "cd '" + folder.path().string() +
                                "' && HOME=\"$PWD/home\" XDG_STATE_HOME=\"$PWD/state\" bash -c '" + limit +
                                "exec \"$0\" \"$@\"' " CODON_BINARY " --headless --mute -n " +
                                std::to_string(trials) + " --keys keys.txt " + options +
                                " --text-dump d.txt G > out.txt 2> err.txt < /dev/null";
    const int raw = std::system(command.c_str());
    HeadlessRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 1000 + WTERMSIG(raw);
    run.err = readBytes(folder / "err.txt");
    run.textDump = readBytes(folder / "d.txt");
    return run;
}

TEST(FailuresSaid, AHeadlessRunThatWentOnAfterAFailureEndsWithStatus1AndSaysIt) {
    const struct {
        const char* what;
        std::string script;
        int trials;
        std::optional<int> fileSizeKiB;
        bool stateFolderIsAFile;  // no recovery copy can be kept
        std::string said;  // a line of standard error; empty: the run succeeds
        std::string options = "";
    } cases[] = {
        {"a SAVE-AS into a missing folder", "5 SAVE-AS 1 nodir/ANC\n", 20, std::nullopt, false,
         "codon-garden: nodir/ANC.DNA: no such folder (ERR=76)\n"},
        {"a record log on a full disk", "1 K\n", 3000, 64, false,
         "codon-garden: KIROKU.DAT: the storage is full (ERR=61)\n"},
        // Recording that stops before the disk is full is a failure the run went on after, as a
        // full disk is: a script sees the log is not all it asked for.
        {"a record log past its limit", "1 K\n", 3000, 1024, false,
         "codon-garden: KIROKU.DAT: recording stopped, it reached its limit of 4096 bytes\n",
         "--record-limit 4K"},
        {"a record log on a disk short of its reserve", "1 K\n", 3000, 1024, false,
         "codon-garden: KIROKU.DAT: recording stopped, less than ", "--record-reserve 100%"},
        {"a recovery copy that cannot be kept", "", 20, std::nullopt, true,
         ": cannot keep the last reference there: "},
        {"the same run with nothing in its way", "5 SAVE-AS 1 ANC\n1 K\n", 20, std::nullopt, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        batchtest::writeGene(folder / "G.DNA", 0, "GOD", batchtest::lively);
        if (c.stateFolderIsAFile) batchtest::writeBytes(folder / "state", "not a folder");
        const HeadlessRun run = runHeadless(folder, c.script, c.trials, c.fileSizeKiB, c.options);
        // The other outputs are written whatever failed.
        EXPECT_NE(run.textDump.find("G"), std::string::npos) << "no text dump";
        if (c.said.empty()) {
            EXPECT_EQ(run.status, 0) << run.err;
            continue;
        }
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_TRUE(allAscii(run.err)) << run.err;
    }
}

// The log that hit the limit holds whole records only, and says nothing of being cut off.
TEST(FailuresSaid, ARecordLogCutByAFullDiskHoldsWholeRecords) {
    ScratchFolder folder;
    batchtest::writeGene(folder / "G.DNA", 0, "GOD", batchtest::lively);
    const HeadlessRun run = runHeadless(folder, "1 K\n", 3000, 64);
    ASSERT_EQ(run.status, 1) << run.err;
    const std::string log = readBytes(folder / "KIROKU.DAT");
    EXPECT_LE(log.size(), 64u * 1024u);
    bool warned = false;
    const RecordLogContents contents = parseRecordLog(log,
                                                      [&warned](const std::string&) { warned = true; });
    EXPECT_FALSE(contents.individuals.empty());
    EXPECT_FALSE(warned) << "the log ends inside a record";
    EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
}

// A log stopped by its limit or its reserve holds whole records up to there, the first ones
// recording gave; the disk itself never filled (ulimit -f caps what the run may write).
TEST(FailuresSaid, ARecordLogStoppedBeforeTheDiskIsFullHoldsWholeRecords) {
    const struct {
        const char* options;
        std::size_t most;  // bytes the log may hold
        bool recordsKept;
    } cases[] = {{"--record-limit 6000", 6000, true}, {"--record-reserve 100%", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        ScratchFolder folder;
        batchtest::writeGene(folder / "G.DNA", 0, "GOD", batchtest::lively);
        const HeadlessRun run = runHeadless(folder, "1 K\n", 400, 1024, c.options);
        ASSERT_EQ(run.status, 1) << run.err;
        const std::string log = readBytes(folder / "KIROKU.DAT");
        if (c.most > 0) EXPECT_LE(log.size(), c.most);
        bool warned = false;
        const RecordLogContents contents = parseRecordLog(log,
                                                          [&warned](const std::string&) { warned = true; });
        EXPECT_EQ(!contents.individuals.empty(), c.recordsKept);
        EXPECT_FALSE(warned) << "the log ends inside a record";
        EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
        // The same run without a bound: the stopped log is its beginning.
        ScratchFolder unbounded;
        batchtest::writeGene(unbounded / "G.DNA", 0, "GOD", batchtest::lively);
        ASSERT_EQ(runHeadless(unbounded, "1 K\n", 400, 1024).status, 0);
        const std::string whole = readBytes(unbounded / "KIROKU.DAT");
        EXPECT_GT(whole.size(), log.size());
        EXPECT_EQ(whole.substr(0, log.size()), log);
    }
}

}  // namespace
}  // namespace codon
