// Tests of `codon-garden evolve` as a user runs it: the record log and saved gene it leaves, its
// summary line, its failures and exit statuses, and a clean stop by the break key.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <thread>

#include "batch/batch_test_support.h"
#include "genefile/dna_file.h"
#include "genefile/kept_files.h"
#include "genefile/record_log.h"
#include "machine/charset.h"

namespace codon {
namespace {

using batchtest::paintedEvolution;
using batchtest::readBytes;
using batchtest::runProgram;
using batchtest::ScratchFolder;

// The gene that most tests here start from. They write it to a file and hand the same record to
// expectedAfter, so the file has to be called LIVE.DNA, in either case, for the log's header to
// come out with the same name.
GeneRecord liveGene(std::int32_t birthGeneration, std::string parent = "ANCESTOR") {
    GeneRecord record;
    record.geneName = "LIVE";
    record.parentName = std::move(parent);
    record.birthGeneration = birthGeneration;
    record.dna = std::string(batchtest::lively);
    return record;
}

// What evolve must leave after so many trials of the gene: the log, the saved file, the summary.
struct Expected {
    // The header, then one line for each accepted trial.
    std::string log;
    // The bytes of the gene file that --save writes.
    std::string saved;
    // The whole of standard output, its newline included.
    std::string summary;
};

// Replays the same trials through paintedEvolution and builds from them the exact bytes a run must
// leave. Since the evolution repeats itself from the same gene, the count may also come from the
// summary of a run that was stopped at an unknown moment, and the comparison is still byte for
// byte. It does not fit a run given another --random-state.
Expected expectedAfter(const GeneRecord& loaded, std::int64_t trials) {
    Expected expected;
    // Written before the first trial, so a run of no trials, or one where none is accepted, still
    // leaves a log with its header.
    expected.log = recordLogHeader(loaded.geneName, loaded.parentName);
    batchtest::PaintedScreen screen;
    // The life value of the loaded gene, which the summary shows when no trial is accepted.
    float life = screen.paintAndScore(0, loaded.dna);
    GeneRecord final = loaded;
    std::int64_t accepted = 0;
    for (const auto& trial : paintedEvolution(loaded, trials)) {
        if (trial.result.accepted) {
            ++accepted;
            // Only an accepted mutant takes the gene's place, so a refused one changes neither the
            // life value nor the log.
            life = trial.result.mutantLifeValue;
            expected.log += recordLine(trial.recordAfter.dna, trial.recordAfter.birthGeneration,
                                       trial.result.mutantLifeValue);
        }
        // Taken after each trial, accepted or not, so that it ends as the record the last one
        // left; with no trials it stays the loaded gene.
        final = trial.recordAfter;
    }
    // The mother in the saved file is the loaded gene itself, not that gene's own mother: what is
    // saved counts as its descendant.
    expected.saved = geneFileBytes(final.birthGeneration, loaded.geneName, final.dna);
    // The cast drops the fraction of the life value, so 12.9 is shown as 12.
    expected.summary = "trials " + std::to_string(trials) + "  accepted " + std::to_string(accepted) +
                       "  generation " + std::to_string(final.birthGeneration) + "  life " +
                       std::to_string(static_cast<long long>(life)) + "  length " +
                       std::to_string(final.dna.size()) + "\n";
    return expected;
}

TEST(EvolveCommand, WritesTheLogTheSavedGeneAndTheSummary) {
    // The rows also cover the ways to write the options. A bare --record followed by another
    // option takes the default name KIROKU.DAT; a name may come as the next word or after an
    // equals sign. A name to save under gets .DNA when it has no extension, as BEST does, and
    // OUT.GENE keeps its own.
    const struct {
        const char* name;
        std::int32_t birthGeneration;
        std::int64_t trials;
        std::vector<std::string> options;
        std::string logName;
        std::string savedName;
    } cases[] = {
        {"default log name", 0, 700, {"--record", "--save", "BEST"}, "KIROKU.DAT", "BEST.DNA"},
        {"named log", 100, 400, {"--record", "RUN.DAT", "--save=OUT.GENE", "--quiet"}, "RUN.DAT", "OUT.GENE"},
        {"no trials", 55, 0, {"--record=ZERO.DAT", "--save", "SAME"}, "ZERO.DAT", "SAME.DNA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each row, so that no log or gene left by an earlier one can stand in
        // for a missing result.
        ScratchFolder folder;
        const GeneRecord loaded = liveGene(c.birthGeneration);
        // The file's name is in lower case, while the expected header says LIVE: the name of the
        // gene is its file's name in upper case.
        batchtest::writeGene(folder / "live.dna", loaded.birthGeneration, loaded.parentName, loaded.dna);
        std::vector<std::string> arguments = {"evolve", "live.dna", "--trials", std::to_string(c.trials)};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const auto run = runProgram(folder.path(), arguments);
        const Expected expected = expectedAfter(loaded, c.trials);

        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.out, expected.summary);
        EXPECT_EQ(run.err, "") << "no progress line when standard error is no terminal";
        EXPECT_EQ(readBytes(folder / c.logName), expected.log);
        EXPECT_EQ(readBytes(folder / c.savedName), expected.saved);
    }
}

TEST(EvolveCommand, LogEqualsTheInteractiveProgramsRecordingFromTrialOne) {
    ScratchFolder folder;
    const GeneRecord loaded = liveGene(30);
    batchtest::writeGene(folder / "LIVE.DNA", loaded.birthGeneration, loaded.parentName, loaded.dna);
    // The K key starts the recording in the interactive program. It is pressed at trial 1, so that
    // its log covers the same trials as that of the batch command.
    batchtest::writeBytes(folder / "keys.txt", "1 K\n");
    const auto shown = runProgram(folder.path(),
                                  {"--headless", "--keys", "keys.txt", "--trials", "1200", "LIVE.DNA"});
    ASSERT_EQ(shown.exitStatus, 0) << shown.err;
    // Records under another name, because the interactive run's KIROKU.DAT is in the same folder
    // and is still to be compared.
    const auto batch = runProgram(folder.path(),
                                  {"evolve", "LIVE.DNA", "--trials", "1200", "--record", "EV.DAT"});
    ASSERT_EQ(batch.exitStatus, 0) << batch.err;
    const std::string interactiveLog = readBytes(folder / "KIROKU.DAT");
    // Two logs with nothing but a header would be equal too; a longer one shows that records were
    // compared.
    EXPECT_GT(interactiveLog.size(), recordLogHeader("LIVE", "ANCESTOR").size());
    EXPECT_EQ(readBytes(folder / "EV.DAT"), interactiveLog);
}

TEST(EvolveCommand, ZeroTrialsLeavesTheLoadedGene) {
    ScratchFolder folder;
    batchtest::writeGene(folder / "G.DNA", 12, "MOTHER", "GAG");
    const auto run = runProgram(folder.path(),
                                {"evolve", "G.DNA", "--trials", "0", "--record", "--save", "H"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    // Written out in full, not taken from expectedAfter, so that the format is also held to a text
    // that does not come from the helper. Length 3 is that of GAG.
    EXPECT_EQ(run.out, "trials 0  accepted 0  generation 12  life 0  length 3\n");
    EXPECT_EQ(readBytes(folder / "KIROKU.DAT"), recordLogHeader("G", "MOTHER"));
    // The age keeps its blank on either side, and the generation is still 12 because no trial ran.
    EXPECT_EQ(readBytes(folder / "H.DNA"), "AGE= 12 \r\nMOM=G\r\nDNA=GAG\r\n");
}

TEST(EvolveCommand, SaveReplacesAnExistingFileWholeAndLeavesNoTemporary) {
    ScratchFolder folder;
    const GeneRecord loaded = liveGene(0);
    batchtest::writeGene(folder / "LIVE.DNA", 0, loaded.parentName, loaded.dna);
    // If the file were written over in place and not cut to its new length, a shorter gene would
    // leave a tail of x behind it.
    batchtest::writeBytes(folder / "BEST.DNA", std::string(100000, 'x'));
    const auto run = runProgram(folder.path(), {"evolve", "LIVE.DNA", "--trials", "150", "--save", "BEST"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(readBytes(folder / "BEST.DNA"), expectedAfter(loaded, 150).saved);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no fixed order, so the names are sorted first. The comparison is
    // with the full list, and a temporary left under whatever name makes it fail.
    std::sort(names.begin(), names.end());
    // The file replaced is kept in the state folder, not beside the new one.
    EXPECT_EQ(names,
              (std::vector<std::string>{"BEST.DNA", "LIVE.DNA", "state", "stderr.txt", "stdout.txt"}));
    const std::vector<KeptFile> kept = listKeptFiles(folder / "state" / "codon-garden" / "replaced");
    // An assertion, because the next line reads the first entry and an empty list has none.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readBytes(kept[0].path), std::string(100000, 'x'));
}

TEST(EvolveCommand, SaveIntoAMissingFolderFailsWithEverythingElseDone) {
    ScratchFolder folder;
    const GeneRecord loaded = liveGene(0);
    batchtest::writeGene(folder / "LIVE.DNA", 0, loaded.parentName, loaded.dna);
    // The folder nowhere is never made. The log and the summary do not depend on it, so they must
    // come out as in a run whose save succeeds.
    const auto run = runProgram(folder.path(), {"evolve", "LIVE.DNA", "--trials", "200", "--record",
                                                "--save", "nowhere/BEST"});
    const Expected expected = expectedAfter(loaded, 200);
    EXPECT_EQ(run.exitStatus, 1);
    // The message gives the name with the extension already added, the path that was really tried.
    EXPECT_NE(run.err.find("codon-garden evolve: nowhere/BEST.DNA: no such folder (ERR=76)"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, expected.summary);
    EXPECT_EQ(readBytes(folder / "KIROKU.DAT"), expected.log);
    // A missing folder is reported, not created.
    EXPECT_FALSE(std::filesystem::exists(folder / "nowhere"));
}

TEST(EvolveCommand, SaveIntoARefusedFolderLeavesTheOldFile) {
    // Root may write in spite of the mode bits, so the save would succeed and the test would have
    // nothing to show.
    if (!batchtest::permissionsAreEnforced()) GTEST_SKIP() << "no mode bit refuses root";
    ScratchFolder folder;
    const GeneRecord loaded = liveGene(0);
    batchtest::writeGene(folder / "LIVE.DNA", 0, loaded.parentName, loaded.dna);
    std::filesystem::create_directory(folder / "locked");
    batchtest::writeBytes(folder / "locked" / "BEST.DNA", "old contents");
    // Without the write bit on the folder no name in it can be made, replaced or removed, though
    // the file can still be read. The file's own mode is left alone, so it is the folder that
    // refuses.
    std::filesystem::permissions(folder / "locked",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const auto run = runProgram(folder.path(),
                                {"evolve", "LIVE.DNA", "--trials", "50", "--save", "locked/BEST"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(readBytes(folder / "locked" / "BEST.DNA"), "old contents");
}

TEST(EvolveCommand, UnreadableInputsEndWithTheirMessageAndStatusOne) {
    ScratchFolder folder;
    batchtest::writeBytes(folder / "EMPTY.DNA", "");
    // 3000000000 is more than 2147483647, the largest number a signed 32-bit generation can hold.
    batchtest::writeBytes(folder / "OLD.DNA", "AGE=3000000000\r\nDNA=GAG\r\n");
    // A gene that loads, so that in the last row only the log's missing folder can be the cause of
    // the failure.
    batchtest::writeGene(folder / "GOOD.DNA", 0, "GOD", "GAG");
    // No row gives --trials, and without it evolve runs until it is stopped, so each failure has
    // to come before the trials begin. A missing file in a folder that exists is error 53; a path
    // whose folder is missing is error 76.
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"evolve", "MISSING.DNA"}, "codon-garden evolve: MISSING.DNA: no such file (ERR=53)\n"},
        {{"evolve", "no/such/X.DNA"}, "codon-garden evolve: no/such/X.DNA: no such folder (ERR=76)\n"},
        {{"evolve", "EMPTY.DNA"}, "codon-garden evolve: EMPTY.DNA: the file ends too soon (ERR=62)\n"},
        {{"evolve", "OLD.DNA"},
         "codon-garden evolve: OLD.DNA: a number in the file is too large (ERR=6)\n"},
        {{"evolve", "GOOD.DNA", "--record", "no/LOG.DAT"},
         "codon-garden evolve: no/LOG.DAT: no such folder (ERR=76)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[1]);
        const auto run = runProgram(folder.path(), c.arguments);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // The summary belongs to a run that got under way; these never do.
        EXPECT_EQ(run.out, "");
    }
}

// A real full disk: a 12 KiB tmpfs mounted in a namespace of the run's own (skipped where
// unshare may not mount). The log is copied out before the namespace and its disk go.
bool canMountSmallDisk(const std::filesystem::path& folder) {
    // With -r the shell is root in a user namespace of its own and with -m it has its own mounts,
    // so it may mount without privileges, and the disk vanishes when the shell ends. The folder's
    // path stands in single quotes and must not contain one.
    const std::string probe = "cd '" + folder.string() +
                              "' && mkdir -p probe && unshare -rm sh -c "
                              "'mount -t tmpfs -o size=12k tmpfs probe' >/dev/null 2>&1";
    // The steps are joined by &&, so the status is 0 only when the folder was made and the mount
    // succeeded.
    const bool can = std::system(probe.c_str()) == 0;
    // The mount went with its namespace, which leaves an empty folder here that remove can take
    // away.
    std::filesystem::remove(folder / "probe");
    return can;
}

TEST(EvolveCommand, FailedRecordLineStopsTheRunWithEverythingElseWritten) {
    ScratchFolder folder;
    if (!canMountSmallDisk(folder.path())) GTEST_SKIP() << "cannot mount a small tmpfs here";
    const GeneRecord loaded = liveGene(0);
    batchtest::writeGene(folder / "LIVE.DNA", 0, loaded.parentName, loaded.dna);
    // Only the place to mount on. Seen from outside the namespace it stays empty, which is why the
    // script copies the log to LOG.COPY.
    std::filesystem::create_directory(folder / "full");
    // sh -c takes the first word after the script as $0 and the rest as $@, so "$0" "$@" runs the
    // program with its arguments. The status is saved at once, because cp would put its own in its
    // place. Status 125 tells a mount that failed from the 1 expected of the program.
    const std::string command =
        "cd '" + folder.path().string() +
        "' && unshare -rm sh -c 'mount -t tmpfs -o size=12k tmpfs full || exit 125; \"$0\" \"$@\"; "
        "status=$?; cp full/LOG.DAT LOG.COPY; exit $status' " CODON_BINARY
        " evolve LIVE.DNA --record full/LOG.DAT --save BEST > stdout.txt 2> stderr.txt";
    const int raw = std::system(command.c_str());
    // system returns a wait status, from which an exit status may be read only if the shell ended
    // by itself.
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    const std::string err = readBytes(folder / "stderr.txt");
    EXPECT_NE(err.find("codon-garden evolve: full/LOG.DAT: the storage is full (ERR=61)\n"),
              std::string::npos)
        << err;
    const std::string out = readBytes(folder / "stdout.txt");
    const std::regex summary(
        "trials ([0-9]+)  accepted [0-9]+  generation [0-9]+  life [0-9]+  "
        "length [0-9]+\n");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(out, match, summary)) << out;
    // When the disk fills up is not known beforehand, so the number of trials is read from the
    // run's own summary and replayed.
    const Expected expected = expectedAfter(loaded, std::stoll(match[1]));
    // BEST is saved outside the small disk, so the full one must not keep it from being written.
    EXPECT_EQ(readBytes(folder / "BEST.DNA"), expected.saved);
    // The log holds whole records only, each as the run made it, and fills most of the disk.
    const std::string log = readBytes(folder / "LOG.COPY");
    // The log may stop early, but what it holds must be the beginning of the full one.
    EXPECT_EQ(expected.log.substr(0, log.size()), log);
    EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
    // The disk has 12 * 1024 = 12288 bytes. More than 8000 in the log shows that it was the
    // filling up that stopped it, not a failure of the first writes.
    EXPECT_GT(log.size(), 8000u);
}

TEST(EvolveCommand, MalformedOptionsGiveUsageAndStatusTwo) {
    ScratchFolder folder;
    batchtest::writeGene(folder / "G.DNA", 0, "GOD", "GAG");
    // The rows leave out the file or a value, give a count that is negative, a word or a fraction,
    // name an unknown option, or name a second file.
    const std::vector<std::vector<std::string>> cases = {
        {"evolve"},
        {"evolve", "G.DNA", "--trials"},
        {"evolve", "G.DNA", "--trials", "-5"},
        {"evolve", "G.DNA", "--trials", "ten"},
        {"evolve", "G.DNA", "--trials", "2.5"},
        {"evolve", "G.DNA", "--save"},
        {"evolve", "G.DNA", "--bogus"},
        {"evolve", "G.DNA", "H.DNA"},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const auto run = runProgram(folder.path(), arguments);
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_NE(run.err.find("Usage: codon-garden evolve FILE"), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(folder / "KIROKU.DAT"));
    }
    // Asked for, the help goes to standard output with status 0; after a mistake the usage goes to
    // standard error with status 2.
    const auto help = runProgram(folder.path(), {"evolve", "--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_NE(help.out.find("--trials N"), std::string::npos);
    EXPECT_NE(help.out.find("Ctrl+C"), std::string::npos);
}

// Waits, a while at most, until the file has grown past so many bytes.
bool waitForGrowth(const std::filesystem::path& path, std::uintmax_t bytes) {
    // 6000 waits of 10 milliseconds make about a minute.
    for (int i = 0; i < 6000; ++i) {
        std::error_code error;
        // For a file that is not there yet file_size returns the largest value of its type, which
        // is above any limit, so the size counts only when there was no error.
        if (std::filesystem::file_size(path, error) > bytes && !error) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(EvolveCommand, EachEndingSignalStopsAnEndlessRunWithEverythingWritten) {
    // Each row's status is 128 plus the signal's number, as a shell reports it: 130 for SIGINT,
    // which is 2, and 143 for SIGTERM, which is 15.
    const struct {
        int number;
        const char* name;
    } signals[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGQUIT, "SIGQUIT"}};
    for (const auto& [signalNumber, signalName] : signals) {
        SCOPED_TRACE(signalName);
        ScratchFolder folder;
        const GeneRecord loaded = liveGene(0);
        batchtest::writeGene(folder / "LIVE.DNA", 0, loaded.parentName, loaded.dna);
        // No --trials, so only the signal can end this run.
        batchtest::ChildProgram child(folder.path(), {"evolve", "LIVE.DNA", "--record", "--save", "BEST"});
        // Several of the log's 512-byte blocks on disk: trials are running.
        ASSERT_TRUE(waitForGrowth(folder / "KIROKU.DAT", 4096)) << "the run never got going";
        child.signal(signalNumber);
        EXPECT_EQ(child.wait(), 128 + signalNumber) << child.err();

        const std::regex summary(
            "trials ([0-9]+)  accepted [0-9]+  generation -?[0-9]+  "
            "life [0-9]+  length [0-9]+\n");
        std::smatch match;
        // Kept in a variable because the match points into the string and must not outlive it.
        const std::string out = child.out();
        ASSERT_TRUE(std::regex_match(out, match, summary)) << out;
        const Expected expected = expectedAfter(loaded, std::stoll(match[1]));
        EXPECT_EQ(out, expected.summary);
        // The log reaches the disk in blocks, so full equality also shows that the last, partly
        // filled one was written before the program ended.
        EXPECT_EQ(readBytes(folder / "KIROKU.DAT"), expected.log);
        EXPECT_EQ(readBytes(folder / "BEST.DNA"), expected.saved);
    }
}

TEST(EvolveCommand, BreakKeyBeforeTheCountIsDoneGivesStatus130) {
    ScratchFolder folder;
    const GeneRecord loaded = liveGene(0);
    batchtest::writeGene(folder / "LIVE.DNA", 0, loaded.parentName, loaded.dna);
    // Far more trials than can be done while the test waits, so the signal surely comes before the
    // count is reached. The number also needs more than 32 bits.
    batchtest::ChildProgram child(folder.path(),
                                  {"evolve", "LIVE.DNA", "--trials", "9000000000000", "--record"});
    ASSERT_TRUE(waitForGrowth(folder / "KIROKU.DAT", 4096)) << "the run never got going";
    child.signal(SIGINT);
    // A count that was asked for and not reached gives the same status as an endless run that is
    // broken off.
    EXPECT_EQ(child.wait(), 130);
    const std::regex summary("trials ([0-9]+)  accepted .*\n");
    std::smatch match;
    const std::string out = child.out();
    ASSERT_TRUE(std::regex_match(out, match, summary)) << out;
    EXPECT_EQ(readBytes(folder / "KIROKU.DAT"), expectedAfter(loaded, std::stoll(match[1])).log);
}

}  // namespace
}  // namespace codon

namespace codon {
namespace {

using batchtest::readBytes;
using batchtest::ScratchFolder;

// A second run recording into the log the first is writing is refused, as any failed write of
// the log is, and evolves on; the first run's log stays exactly its own. Both the batch command
// and the interactive program (its K key) are refused alike.
TEST(EvolveCommand, ASecondRunRecordingIntoTheSameLogIsRefusedAndBothEvolutionsFinish) {
    // Both second runs record into KIROKU.DAT of the shared folder, one by a bare --record and one
    // by the K key. The other random state gives the evolve run a course of its own, so a line of
    // it in the first run's log would show.
    const struct {
        const char* name;
        std::vector<std::string> second;
    } seconds[] = {
        {"evolve", {"evolve", "LIVE.DNA", "-n", "300", "--random-state", "12345", "--record", "-q"}},
        {"headless", {"--headless", "--keys", "keys.txt", "-n", "300", "LIVE", "--text-dump", "d.txt"}},
    };
    for (const auto& [name, arguments] : seconds) {
        SCOPED_TRACE(name);
        ScratchFolder folder;
        const GeneRecord loaded = liveGene(0);
        batchtest::writeGene(folder / "LIVE.DNA", 0, loaded.parentName, loaded.dna);
        batchtest::writeBytes(folder / "keys.txt", "1 K\n");
        // From a folder of its own, so that the two runs' outputs stay apart.
        std::filesystem::create_directory(folder / "first");
        // Runs one folder down and reaches the gene and the log through "..", so both runs mean
        // the same files by different paths.
        batchtest::ChildProgram first(folder / "first",
                                      {"evolve", "../LIVE.DNA", "--record=../KIROKU.DAT", "-q"});
        // The first run must have the log open and be writing before the second one asks for it.
        ASSERT_TRUE(waitForGrowth(folder / "KIROKU.DAT", 4096)) << "the first run never got going";

        const auto second = batchtest::runProgram(folder.path(), arguments);
        if (std::string(name) == "evolve") {
            EXPECT_EQ(second.exitStatus, 1);
            EXPECT_NE(second.err.find(
                          "codon-garden evolve: KIROKU.DAT: in use: a run is recording into it: "
                          "not a name a gene file can have, or not a regular file (ERR=75)\n"),
                      std::string::npos)
                << second.err;
            // All 300 trials are counted although the log was refused at the start: a failed
            // recording does not stop the evolution.
            EXPECT_EQ(second.out.rfind("trials 300  accepted ", 0), 0u) << second.out;
        } else {
            // The interactive program shows the failure where it shows any failed log write,
            // goes on, says it in English, and ends with status 1.
            EXPECT_EQ(second.exitStatus, 1) << second.err;
            // The text dump shows the program's own screen, where the message is in Japanese; the
            // error number is the same 75 as in the English one.
            EXPECT_NE(readBytes(folder / "d.txt").find("パス名が不適切です(ERR=75)"), std::string::npos);
            EXPECT_NE(second.err.find("codon-garden: KIROKU.DAT: in use: a run is recording into it: "
                                      "not a name a gene file can have, or not a regular file (ERR=75)\n"),
                      std::string::npos)
                << second.err;
        }

        // Sent only after the second run is over, so the first was recording the whole time the
        // second one ran.
        first.signal(SIGINT);
        EXPECT_EQ(first.wait(), 130);
        std::smatch match;
        const std::string firstOut = first.out();
        ASSERT_TRUE(std::regex_search(firstOut, match, std::regex("^trials ([0-9]+)  accepted")))
            << "the first run's summary: " << firstOut;
        // Equal to the replay of the first run alone, to the byte: nothing of the second run got
        // in, and nothing was cut off or lost.
        EXPECT_EQ(readBytes(folder / "KIROKU.DAT"), expectedAfter(loaded, std::stoll(match[1])).log);
    }
}

}  // namespace
}  // namespace codon
