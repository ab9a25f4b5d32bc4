// Tests that every signal that ends a run ends it cleanly: evolve and the headless program each
// leave complete files and 128 + the signal's number, also for a signal that is there before the
// program starts; a reader that goes away makes a failed write, not a killed program.
#include <gtest/gtest.h>
#include <signal.h>

#include <regex>

#include "genefile/record_log.h"
#include "recovery/program_runs.h"

namespace codon::recoverytest {
namespace {

const struct {
    int number;
    const char* name;
} endingSignals[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGQUIT, "SIGQUIT"}};

void writeLively(const ScratchFolder& folder, std::int32_t birthGeneration = 40) {
    batchtest::writeGene(folder / "LIVE.DNA", birthGeneration, "EVE", batchtest::lively);
}

TEST(SignalEnding, TheHeadlessProgramClosesEveryFileAndKeepsTheReference) {
    for (const auto& [number, name] : endingSignals) {
        SCOPED_TRACE(name);
        ScratchFolder folder;
        writeLively(folder);
        batchtest::writeBytes(folder / "keys.txt", "1 K\n");
        Program child(folder.path(),
                      {"--headless", "--keys", "keys.txt", "--text-dump", "dump.txt", "LIVE"});
        ASSERT_TRUE(waitForGrowth(folder / "KIROKU.DAT", 4096)) << "the run never got going";
        child.signal(number);
        EXPECT_EQ(child.wait(), 128 + number) << child.err();

        const RecordLogContents log = completeLog(folder / "KIROKU.DAT");
        ASSERT_FALSE(log.individuals.empty());
        // The copy is the reference the run ended with: the last one it recorded.
        const GeneRecord kept = readGene(recoveryPath(folder, "LIVE"));
        EXPECT_EQ(kept.dna, log.individuals.back().dna);
        EXPECT_EQ(kept.birthGeneration, log.individuals.back().birthGeneration);
        EXPECT_EQ(kept.parentName, "EVE");
        EXPECT_NE(child.err().find("codon-garden: the last reference is kept in " +
                                   recoveryPath(folder, "LIVE").string() + "\n"),
                  std::string::npos)
            << child.err();
        // The text dump was written after the end, whole.
        const std::string dump = readBytes(folder / "dump.txt");
        EXPECT_NE(dump.find("LIVE"), std::string::npos) << dump;
        EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 25) << dump;
    }
}

TEST(SignalEnding, ASignalThereBeforeTheStartEndsTheRunBeforeItsFirstTrial) {
    for (const auto& [number, name] : endingSignals) {
        SCOPED_TRACE(name);
        {
            SCOPED_TRACE("evolve");
            ScratchFolder folder;
            writeLively(folder);
            // A log from an earlier run: a run that never began must not empty it.
            batchtest::writeBytes(folder / "KIROKU.DAT", "an earlier log\r\n");
            // The count only bounds a run that missed the signal.
            Program child(folder.path(),
                          {"evolve", "LIVE.DNA", "--trials", "2000", "--record", "--save", "BEST"},
                          Start{.pendingSignal = number});
            EXPECT_EQ(child.wait(), 128 + number) << child.err();
            EXPECT_EQ(readBytes(folder / "KIROKU.DAT"), "an earlier log\r\n");
            // The saved gene is the loaded one, named as a child of it.
            EXPECT_EQ(readBytes(folder / "BEST.DNA"), geneFileBytes(40, "LIVE", batchtest::lively));
            EXPECT_EQ(child.out().rfind("trials 0  accepted 0  generation 40", 0), 0u) << child.out();
        }
        {
            SCOPED_TRACE("headless");
            ScratchFolder folder;
            writeLively(folder);
            batchtest::writeBytes(folder / "keys.txt", "1 K\n");
            Program child(folder.path(), {"--headless", "--keys", "keys.txt", "--trials", "2000", "LIVE"},
                          Start{.pendingSignal = number});
            EXPECT_EQ(child.wait(), 128 + number) << child.err();
            EXPECT_FALSE(fs::exists(folder / "KIROKU.DAT")) << "a trial ran after the signal";
            EXPECT_EQ(readBytes(recoveryPath(folder, "LIVE")), geneFileBytes(40, "EVE", batchtest::lively));
        }
    }
}

TEST(SignalEnding, AHangupIgnoredAtStartStaysIgnored) {
    // Started under nohup, the run outlives its terminal; the other signals still end it.
    ScratchFolder folder;
    writeLively(folder);
    Start start;
    start.hangupIgnored = true;
    Program child(folder.path(), {"evolve", "LIVE.DNA", "--record"}, start);
    ASSERT_TRUE(waitForGrowth(folder / "KIROKU.DAT", 4096)) << "the run never got going";
    child.signal(SIGHUP);
    const std::uintmax_t sizeAtHangup = fs::file_size(folder / "KIROKU.DAT");
    EXPECT_TRUE(waitForGrowth(folder / "KIROKU.DAT", sizeAtHangup + 8192)) << "SIGHUP stopped the run";
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait(), 128 + SIGTERM) << child.err();
    completeLog(folder / "KIROKU.DAT");
}

TEST(SignalEnding, AReaderThatGoesAwayMakesAFailedWriteNotAKilledProgram) {
    {
        SCOPED_TRACE("evolve's summary");
        ScratchFolder folder;
        writeLively(folder);
        Program child(folder.path(),
                      {"evolve", "LIVE.DNA", "--trials", "300", "--record", "--save", "BEST"},
                      Start{.stdoutToClosedPipe = true});
        EXPECT_EQ(child.wait(), 1) << child.err();
        EXPECT_NE(child.err().find("cannot write to standard output"), std::string::npos) << child.err();
        // Everything else is written whole.
        const RecordLogContents log = completeLog(folder / "KIROKU.DAT");
        ASSERT_FALSE(log.individuals.empty());
        EXPECT_EQ(readGene(folder / "BEST.DNA").dna, log.individuals.back().dna);
    }
    {
        SCOPED_TRACE("score's lines");
        ScratchFolder folder;
        writeLively(folder);
        std::vector<std::string> arguments{"score"};
        // More lines than a pipe's buffer holds, so that the writes fail before the end.
        for (int i = 0; i < 3000; ++i) arguments.push_back("LIVE.DNA");
        Program child(folder.path(), arguments, Start{.stdoutToClosedPipe = true});
        EXPECT_EQ(child.wait(), 1) << child.err();
        EXPECT_NE(child.err().find("cannot write to standard output"), std::string::npos) << child.err();
    }
    {
        SCOPED_TRACE("the headless program's text dump");
        ScratchFolder folder;
        writeLively(folder);
        Program child(folder.path(), {"--headless", "--trials", "50", "--text-dump", "/dev/stdout", "LIVE"},
                      Start{.stdoutToClosedPipe = true});
        EXPECT_EQ(child.wait(), 1) << child.err();
        // The reference is kept all the same.
        EXPECT_TRUE(fs::exists(recoveryPath(folder, "LIVE"))) << child.err();
    }
}

}  // namespace
}  // namespace codon::recoverytest
