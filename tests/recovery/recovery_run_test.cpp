// Tests of the recovery copy as the headless program keeps it: whichever way a run ends, the
// copy under the gene's current name loads back to the reference of that moment; during a run
// it is a whole gene that the batch evolution reaches at the same trial; --no-recovery keeps none.
#include <gtest/gtest.h>
#include <signal.h>

#include "recovery/program_runs.h"

namespace codon::recoverytest {
namespace {

constexpr std::int32_t loadedGeneration = 40;

void writeLively(const ScratchFolder& folder) {
    batchtest::writeGene(folder / "LIVE.DNA", loadedGeneration, "EVE", batchtest::lively);
}

// The reference's side of the status panels (name, parent, birth generation, life value), from a
// UTF-8 text dump.
std::vector<std::string> referencePanel(const std::string& dump) {
    std::vector<std::string> rows;
    std::size_t start = 0;
    for (int row = 1; row <= 25 && start <= dump.size(); ++row) {
        std::size_t end = dump.find('\n', start);
        if (end == std::string::npos) end = dump.size();
        const std::string line = dump.substr(start, end - start);
        if (row == 7 || row == 9 || row == 11 || row == 13) {
            // The mutant's side begins after a wide gap.
            rows.push_back(line.substr(0, line.find("   ", 6)));
        }
        start = end + 1;
    }
    return rows;
}

// The headless program started on the copy alone, in a folder of its own, shows this panel.
std::vector<std::string> panelAfterReloading(const fs::path& copy, const std::string& name) {
    ScratchFolder again;
    fs::copy_file(copy, again / (name + ".DNA"));
    Program reloaded(again.path(), {"--headless", "--no-recovery", "--trials", "0", "--text-dump", "dump.txt", name});
    EXPECT_EQ(reloaded.wait(), 0) << reloaded.err();
    return referencePanel(readBytes(again / "dump.txt"));
}

TEST(RecoveryRun, EachEndingLeavesACopyThatReloadsToTheReferenceOfThatMoment) {
    const struct {
        const char* what;
        std::string keys;
        std::vector<std::string> options;
        int signal;  // sent once the run is going, 0 for none
        int status;
        std::string name;    // the gene's name at the end
        std::string parent;  // and its parent's
        bool dumpShowsPanel;
    } cases[] = {
        {"--trials", "1 K\n", {"--trials", "900"}, 0, 0, "LIVE", "EVE", true},
        {"Quit", "1 K\n700 ESC\n700 RIGHT\n700 ENTER\n", {}, 0, 0, "LIVE", "EVE", false},
        {"Save, then Quit", "1 K\n300 ESC\n300 ENTER\n300 \"BEST\"\n300 ENTER\n700 ESC\n700 RIGHT\n700 ENTER\n",
         {}, 0, 0, "BEST", "LIVE", false},
        {"SIGTERM", "1 K\n", {}, SIGTERM, 128 + SIGTERM, "LIVE", "EVE", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        writeLively(folder);
        batchtest::writeBytes(folder / "keys.txt", c.keys);
        std::vector<std::string> arguments{"--headless", "--keys", "keys.txt", "--text-dump", "dump.txt"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back("LIVE");
        Program child(folder.path(), arguments);
        if (c.signal != 0) {
            ASSERT_TRUE(waitForGrowth(folder / "KIROKU.DAT", 4096)) << "the run never got going";
            child.signal(c.signal);
        }
        ASSERT_EQ(child.wait(), c.status) << child.err();

        const fs::path copy = recoveryPath(folder, c.name);
        EXPECT_NE(child.err().find("codon-garden: the last reference is kept in " + copy.string() + "\n"),
                  std::string::npos)
            << child.err();
        const RecordLogContents log = completeLog(folder / "KIROKU.DAT");
        ASSERT_FALSE(log.individuals.empty());
        const GeneRecord kept = readGene(copy);
        EXPECT_EQ(kept.dna, log.individuals.back().dna);
        EXPECT_EQ(kept.birthGeneration, log.individuals.back().birthGeneration);
        EXPECT_EQ(kept.parentName, c.parent);
        if (c.dumpShowsPanel) {
            const std::vector<std::string> shown = referencePanel(readBytes(folder / "dump.txt"));
            ASSERT_EQ(shown.size(), 4u);
            EXPECT_NE(shown[0].find(c.name), std::string::npos) << shown[0];
            EXPECT_EQ(panelAfterReloading(copy, c.name), shown);
        }
    }
}

TEST(RecoveryRun, DuringARunTheCopyIsAWholeGeneOfTheEvolution) {
    ScratchFolder folder;
    writeLively(folder);
    Program child(folder.path(), {"--headless", "LIVE"});
    // The first acceptance is written at once; no later one for ten seconds.
    fs::path copy = recoveryPath(folder, "LIVE");
    for (int i = 0; i < 6000 && !fs::exists(copy); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        copy = recoveryPath(folder, "LIVE");
    }
    ASSERT_TRUE(fs::exists(copy)) << "no copy was written during the run";
    // Nothing is closed or written at a kill: what is there must already be whole.
    child.signal(SIGKILL);
    EXPECT_EQ(child.wait(), 1000 + SIGKILL);
    const std::string bytes = readBytes(copy);
    const GeneRecord kept = readGene(copy);
    EXPECT_EQ(bytes, geneFileBytes(kept.birthGeneration, "EVE", kept.dna));
    ASSERT_GT(kept.birthGeneration, loadedGeneration);

    // The same gene evolved without a screen reaches that reference at that trial.
    const std::string trials = std::to_string(kept.birthGeneration - loadedGeneration);
    Program batch(folder.path(), {"evolve", "LIVE.DNA", "--trials", trials, "--save", "AT", "--quiet"});
    ASSERT_EQ(batch.wait(), 0) << batch.err();
    const GeneRecord reached = readGene(folder / "AT.DNA");
    EXPECT_EQ(reached.dna, kept.dna);
    EXPECT_EQ(reached.birthGeneration, kept.birthGeneration);
}

TEST(RecoveryRun, EachRunKeepsItsOwnCopyTellsOfABetterOneAndResumesFromTheNewest) {
    ScratchFolder folder;
    writeLively(folder);
    Program evolved(folder.path(), {"--headless", "--trials", "900", "LIVE"});
    ASSERT_EQ(evolved.wait(), 0) << evolved.err();
    const std::vector<fs::path> first = recoveryCopies(recoveryFolderOf(folder.path()), "LIVE");
    ASSERT_EQ(first.size(), 1u);
    const GeneRecord best = readGene(first[0]);
    ASSERT_GT(best.birthGeneration, loadedGeneration) << "the first run accepted nothing";

    // The next run of the same file keeps a copy of its own and tells of the better one.
    Program again(folder.path(), {"--headless", "--trials", "0", "LIVE"});
    ASSERT_EQ(again.wait(), 0) << again.err();
    const std::vector<fs::path> both = recoveryCopies(recoveryFolderOf(folder.path()), "LIVE");
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(readBytes(first[0]), geneFileBytes(best.birthGeneration, "EVE", best.dna)) << "the first copy changed";
    const std::string trials = std::to_string(best.birthGeneration - loadedGeneration) + " trials, ";
    const std::string offer = "codon-garden: a later LIVE (life ";
    const auto said = again.err().find(offer);
    ASSERT_NE(said, std::string::npos) << again.err();
    const std::string line = again.err().substr(said, again.err().find('\n', said) - said);
    EXPECT_NE(line.find(trials), std::string::npos) << line;
    EXPECT_NE(line.find(") is kept in " + first[0].string()), std::string::npos) << line;

    // Both are listed; --resume takes the one written last, as written (AGE and MOM).
    Program listing(folder.path(), {"--list-recovery"});
    ASSERT_EQ(listing.wait(), 0) << listing.err();
    for (const fs::path& copy : both) EXPECT_NE(listing.out().find(copy.string()), std::string::npos) << listing.out();
    fs::last_write_time(first[0], fs::file_time_type::clock::now() + std::chrono::seconds(10));
    Program resumed(folder.path(), {"--headless", "--resume", "--trials", "0", "--text-dump", "dump.txt", "live"});
    ASSERT_EQ(resumed.wait(), 0) << resumed.err();
    EXPECT_NE(resumed.err().find("LIVE starts from " + first[0].string()), std::string::npos) << resumed.err();
    EXPECT_EQ(referencePanel(readBytes(folder / "dump.txt")), panelAfterReloading(first[0], "LIVE"));
    EXPECT_EQ(recoveryCopies(recoveryFolderOf(folder.path()), "LIVE").size(), 3u);

    // With no copy of the gene there is nothing to resume from.
    Program nothing(folder.path(), {"--headless", "--resume", "--trials", "0", "OTHER"});
    EXPECT_EQ(nothing.wait(), 1);
    EXPECT_NE(nothing.err().find("--resume: no recovery copy of OTHER"), std::string::npos) << nothing.err();
}

TEST(RecoveryRun, NoRecoveryKeepsNone) {
    ScratchFolder folder;
    writeLively(folder);
    Program child(folder.path(), {"--headless", "--no-recovery", "--trials", "300", "LIVE"});
    EXPECT_EQ(child.wait(), 0) << child.err();
    EXPECT_FALSE(fs::exists(folder / "state")) << "a state folder was made";
    EXPECT_EQ(child.err().find("last reference"), std::string::npos) << child.err();
}

TEST(RecoveryRun, AGeneThatCannotBeReadLeavesNoCopy) {
    ScratchFolder folder;
    Program child(folder.path(), {"--headless", "ABSENT"});
    EXPECT_EQ(child.wait(), 1) << child.err();
    EXPECT_FALSE(fs::exists(folder / "state" / "codon-garden" / "recovery" / "ABSENT.DNA"));
    EXPECT_EQ(child.err().find("last reference"), std::string::npos) << child.err();
}

}  // namespace
}  // namespace codon::recoverytest
