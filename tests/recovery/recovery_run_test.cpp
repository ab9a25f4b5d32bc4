// Tests of the recovery copy as the headless program keeps it: whichever way a run ends, the
// copy under the gene's current name loads back to the reference of that moment; during a run
// it is a whole gene that the batch evolution reaches at the same trial; --no-recovery keeps none.
#include <gtest/gtest.h>
#include <signal.h>

#include "frontends/shared/notices.h"
#include "genefile/kept_files.h"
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
    Program reloaded(again.path(),
                     {"--headless", "--no-recovery", "--trials", "0", "--text-dump", "dump.txt", name});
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
        std::string name;  // the gene's name at the end
        std::string parent;  // and its parent's
        bool dumpShowsPanel;
    } cases[] = {
        {"--trials", "1 K\n", {"--trials", "900"}, 0, 0, "LIVE", "EVE", true},
        {"Quit", "1 K\n700 ESC\n700 RIGHT\n700 ENTER\n", {}, 0, 0, "LIVE", "EVE", false},
        {"Save, then Quit",
         "1 K\n300 ESC\n300 ENTER\n300 \"BEST\"\n300 ENTER\n700 ESC\n700 RIGHT\n700 ENTER\n",
         {},
         0,
         0,
         "BEST",
         "LIVE",
         false},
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

// The line of standard error that begins with the text, or "" when none does.
std::string lineSaying(const std::string& err, const std::string& text) {
    const auto at = err.find(text);
    if (at == std::string::npos) return "";
    return err.substr(at, err.find('\n', at) - at);
}

TEST(RecoveryRun, CopiesAreTiedToTheirFolderAndResumeTakesTheBestOfIt) {
    // Two folders, each with a LIVE of its own, and one state folder for both.
    ScratchFolder scratch;
    const fs::path here = scratch / "here";
    const fs::path there = scratch / "there";
    fs::create_directories(here);
    fs::create_directories(there);
    batchtest::writeGene(here / "LIVE.DNA", loadedGeneration, "EVE", batchtest::lively);
    batchtest::writeGene(there / "LIVE.DNA", 0, "GOD", "ATGGCGAGTATTATCAGAAACAGG");
    const Start shared{.environment = {{"XDG_STATE_HOME", (scratch / "state").string()}}};
    const fs::path recovery = recoveryFolderOf(scratch.path());

    Program evolved(here, {"--headless", "--trials", "900", "LIVE"}, shared);
    ASSERT_EQ(evolved.wait(), 0) << evolved.err();
    const std::vector<fs::path> first = recoveryCopies(recovery, "LIVE");
    ASSERT_EQ(first.size(), 1u);
    const fs::path best = first[0];
    const GeneRecord bestGene = readGene(best);
    ASSERT_GT(bestGene.birthGeneration, loadedGeneration) << "the first run accepted nothing";
    const std::string trials = withThousands(bestGene.birthGeneration - loadedGeneration) + " trials";

    // A later, shorter run here keeps a copy of its own, newer and worse, and tells of the best.
    Program shorter(here, {"--headless", "--trials", "1", "LIVE"}, shared);
    ASSERT_EQ(shorter.wait(), 0) << shorter.err();
    ASSERT_EQ(recoveryCopies(recovery, "LIVE").size(), 2u);
    EXPECT_EQ(readBytes(best), geneFileBytes(bestGene.birthGeneration, "EVE", bestGene.dna))
        << "the first copy changed";
    const std::string offer = lineSaying(shorter.err(), "codon-garden: a later LIVE (life ");
    EXPECT_NE(offer.find(", " + trials + ", "), std::string::npos) << shorter.err();
    EXPECT_NE(offer.find(") is kept in " + best.string()), std::string::npos) << shorter.err();

    // The LIVE of the other folder is another gene: none of these copies is offered for it.
    Program elsewhere(there, {"--headless", "--trials", "0", "LIVE"}, shared);
    ASSERT_EQ(elsewhere.wait(), 0) << elsewhere.err();
    EXPECT_EQ(elsewhere.err().find("a later"), std::string::npos) << elsewhere.err();
    const std::vector<fs::path> all = recoveryCopies(recovery, "LIVE");
    ASSERT_EQ(all.size(), 3u);
    const fs::path thereCopy = all.back();

    // Every copy is listed with its number, the folder it was made from, life value and trials.
    Program listing(scratch.path(), {"--list-recovery", "LIVE"}, shared);
    ASSERT_EQ(listing.wait(), 0) << listing.err();
    const std::string bestNumber = std::to_string(readStampedFileName(best.filename().string())->sequence);
    const std::string bestRow = "    " + bestNumber + "  LIVE ";
    const auto row = listing.out().find(bestRow);
    ASSERT_NE(row, std::string::npos) << listing.out();
    const std::string rowText = listing.out().substr(row, listing.out().find('\n', row) - row);
    EXPECT_NE(rowText.find(" " + withThousands(bestGene.birthGeneration - loadedGeneration) + " "),
              std::string::npos)
        << rowText;
    EXPECT_NE(rowText.find(fs::weakly_canonical(here).string()), std::string::npos) << rowText;
    for (const fs::path& copy : all)
        EXPECT_NE(listing.out().find(copy.string()), std::string::npos) << listing.out();
    EXPECT_NE(listing.out().find(fs::weakly_canonical(there).string()), std::string::npos) << listing.out();

    // --resume by the gene's name takes the best copy of its own folder, and says the same trials.
    Program resumed(here, {"--headless", "--resume", "--trials", "0", "--text-dump", "dump.txt", "live"},
                    shared);
    ASSERT_EQ(resumed.wait(), 0) << resumed.err();
    const std::string starts = lineSaying(resumed.err(), "codon-garden: LIVE starts from ");
    EXPECT_NE(starts.find("LIVE starts from " + best.string() + " ("), std::string::npos) << resumed.err();
    EXPECT_NE(starts.find(", " + trials + ", "), std::string::npos) << starts;
    EXPECT_EQ(referencePanel(readBytes(here / "dump.txt")), panelAfterReloading(best, "LIVE"));
    EXPECT_EQ(resumed.err().find("a later"), std::string::npos) << resumed.err();

    Program resumedThere(there, {"--headless", "--resume", "--trials", "0", "LIVE"}, shared);
    ASSERT_EQ(resumedThere.wait(), 0) << resumedThere.err();
    EXPECT_NE(resumedThere.err().find("LIVE starts from " + thereCopy.string() + " ("), std::string::npos)
        << resumedThere.err();

    // By its number, a copy is taken from anywhere, under its own gene's name.
    Program byNumber(there,
                     {"--headless", "--resume", "--trials", "0", "--text-dump", "dump.txt", bestNumber},
                     shared);
    ASSERT_EQ(byNumber.wait(), 0) << byNumber.err();
    EXPECT_NE(byNumber.err().find("LIVE starts from " + best.string() + " ("), std::string::npos)
        << byNumber.err();
    EXPECT_EQ(referencePanel(readBytes(there / "dump.txt")), panelAfterReloading(best, "LIVE"));

    // With no copy of the gene there is nothing to resume from.
    Program nothing(here, {"--headless", "--resume", "--trials", "0", "OTHER"}, shared);
    EXPECT_EQ(nothing.wait(), 1);
    EXPECT_NE(nothing.err().find("--resume: no recovery copy of OTHER"), std::string::npos)
        << nothing.err();
}

TEST(RecoveryRun, ANameTooLongForTheCopyIsShortenedAndAnyNameIsListedEscaped) {
    const struct {
        const char* what;
        std::string name;  // the gene file's name before ".DNA"
        std::string listed;  // how --list-recovery shows the gene
    } cases[] = {
        {"an escape and a new line", "X\x1b[2JY\nZ", "X\\x1b[2JY\\x0aZ"},
        {"251 bytes", std::string(251, 'A'), std::string(longestKeptStem, 'A')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        batchtest::writeGene(folder / (c.name + ".DNA"), loadedGeneration, "EVE", batchtest::lively);
        Program run(folder.path(), {"--headless", "--trials", "50", c.name});
        ASSERT_EQ(run.wait(), 0) << run.err();
        const std::vector<KeptFile> copies = listKeptFiles(recoveryFolderOf(folder.path()));
        ASSERT_EQ(copies.size(), 1u) << run.err();
        EXPECT_EQ(readGene(copies[0].path).dna.empty(), false);

        Program listing(folder.path(), {"--list-recovery"});
        ASSERT_EQ(listing.wait(), 0) << listing.err();
        const std::string listed = listing.out();
        EXPECT_NE(listed.find("  " + c.listed + " "), std::string::npos) << listed;
        EXPECT_EQ(listed.find('\x1b'), std::string::npos) << listed;
        // Two lines per copy, after the heading: no name breaks a row in two.
        EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 3) << listed;
    }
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
