// Headless runs with their history: the history against the record log, and branches made by
// key-script lines against runs that made none and against `evolve` from the saved ancestor.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "genefile/dna_file.h"
#include "genefile/record_log_reader.h"
#include "machine/number_print.h"
#include "lineage_run.h"

namespace codon {
namespace {

using namespace lineagetest;

// NUKL is born at generation 0, so a trial's generation is its number.
constexpr const char* gene = "NUKL";

TEST(LineageRun, TheHistoryEqualsTheRecordLogWhenRecordingStartsAtTheFirstTrial) {
    Scratch folder;
    copySample("NUKL.DNA", folder.path());
    LineageRun run("1 K\n");
    run.run(folder.path(), gene, 4000);
    ASSERT_EQ(run.outcome.reason, EndReason::trialLimit);

    const RecordLogContents log = readRecordLog(folder / "KIROKU.DAT");
    ASSERT_GT(log.individuals.size(), LineageHistory::keyframeSpacing)
        << "the run must cross at least one full text";
    ASSERT_EQ(run.history.size(), log.individuals.size() + 1);
    GeneRecord loaded;
    readGeneFile(folder / "NUKL.DNA", loaded);
    EXPECT_EQ(run.history.dnaAt(0), loaded.dna);
    EXPECT_EQ(run.history.entry(0).birthGeneration, loaded.birthGeneration);
    for (std::size_t k = 0; k < log.individuals.size(); ++k) {
        const LoggedIndividual& logged = log.individuals[k];
        const HistoryEntry entry = run.history.entry(k + 1);
        ASSERT_EQ(run.history.dnaAt(k + 1), logged.dna) << "record " << k + 1;
        ASSERT_EQ(entry.birthGeneration, logged.birthGeneration) << "record " << k + 1;
        ASSERT_EQ(entry.lifeValue, logged.lifeValue) << "record " << k + 1;
        ASSERT_EQ(entry.dnaLength, logged.dna.size()) << "record " << k + 1;
        ASSERT_EQ(run.history.parentOf(k + 1), k);
    }
}

// The first trial after trial `after` that follows an acceptance at once.
std::int64_t trialRightAfterAnAcceptance(const std::vector<TrialRecord>& trials, std::int64_t after) {
    for (std::int64_t trial = after; trial < static_cast<std::int64_t>(trials.size()); ++trial) {
        if (trials[trial - 2].accepted) return trial;
    }
    return -1;
}

// A trial that comes after several that were not accepted.
std::int64_t trialAfterRejections(const std::vector<TrialRecord>& trials, std::int64_t after) {
    for (std::int64_t trial = after; trial < static_cast<std::int64_t>(trials.size()); ++trial) {
        bool rejected = true;
        for (int back = 2; back <= 6; ++back) rejected = rejected && !trials[trial - back].accepted;
        if (rejected) return trial;
    }
    return -1;
}

TEST(LineageRun, BranchingFromTheLatestGoesOnAsTheRunDidFromIt) {
    constexpr std::int64_t following = 1000;
    Scratch plainFolder;
    copySample("NUKL.DNA", plainFolder.path());
    LineageRun plain("");
    plain.run(plainFolder.path(), gene, 3500);
    ASSERT_EQ(plain.collector.trials.size(), 3500u);

    struct Case {
        const char* name;
        std::int64_t branchTrial;
    };
    const std::vector<Case> cases = {
        {"right after an acceptance", trialRightAfterAnAcceptance(plain.collector.trials, 1200)},
        {"after rejected trials", trialAfterRejections(plain.collector.trials, 1500)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.branchTrial, 0);
        const std::size_t latest = plain.indices.current[c.branchTrial - 1];
        const std::int32_t born = plain.history.entry(latest).birthGeneration;

        Scratch folder;
        copySample("NUKL.DNA", folder.path());
        LineageRun branched(std::to_string(c.branchTrial) + " BRANCH " + std::to_string(latest) + "\n");
        branched.run(folder.path(), gene, c.branchTrial - 1 + following);
        const auto& trials = branched.collector.trials;
        ASSERT_EQ(trials.size(), static_cast<std::size_t>(c.branchTrial - 1 + following));
        // Before the branch, the same run.
        for (std::int64_t k = 0; k + 1 < c.branchTrial; ++k)
            ASSERT_EQ(trials[k], plain.collector.trials[k]);
        // From it, the trials that followed the latest individual's birth, once more.
        for (std::int64_t k = 0; k < following; ++k) {
            ASSERT_EQ(trials[c.branchTrial - 1 + k], plain.collector.trials[born + k])
                << "trial " << k + 1 << " after the branch";
        }
    }
}

struct CommandRun {
    int status = -1;
    std::string out;
};

CommandRun runCommand(const fs::path& folder, const std::string& arguments) {
    const std::string command = "cd '" + folder.string() + "' && HOME='" + folder.string() +
                                "' XDG_STATE_HOME='" + folder.string() + "' '" CODON_BINARY "' " +
                                arguments + " > out.txt 2> err.txt < /dev/null";
    const int raw = std::system(command.c_str());
    return CommandRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readWhole(folder / "out.txt")};
}

// The record lines of a log, without its two header lines.
std::vector<std::string> recordLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        lines.push_back(bytes.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    if (lines.size() >= 2) lines.erase(lines.begin(), lines.begin() + 2);
    return lines;
}

TEST(LineageRun, BranchingFromAnAncestorGivesWhatEvolveGivesFromItsSavedGene) {
    constexpr std::int64_t branchTrial = 1500;
    constexpr std::int64_t following = 1000;
    constexpr std::size_t ancestor = 40;
    Scratch folder;
    copySample("NUKL.DNA", folder.path());
    const std::string at = std::to_string(branchTrial);
    LineageRun run("1 K\n" + at + " SAVE-AS " + std::to_string(ancestor) + " ANC\n" + at + " BRANCH " +
                   std::to_string(ancestor) + "\n");
    run.run(folder.path(), gene, branchTrial - 1 + following);
    ASSERT_EQ(run.outcome.reason, EndReason::trialLimit);
    ASSERT_GT(run.indices.current[branchTrial - 1], ancestor);
    // The first individual accepted after the branch descends from the ancestor.
    const std::size_t firstAfter = run.indices.current[branchTrial - 1] + 1;
    ASSERT_LT(firstAfter, run.history.size());
    EXPECT_EQ(run.history.parentOf(firstAfter), ancestor);

    // The saved gene is the ancestor, its parent the run's gene.
    const HistoryEntry entry = run.history.entry(ancestor);
    GeneRecord saved;
    readGeneFile(folder / "ANC.DNA", saved);
    EXPECT_EQ(saved.dna, run.history.dnaAt(ancestor));
    EXPECT_EQ(saved.birthGeneration, entry.birthGeneration);
    EXPECT_EQ(saved.parentName, "NUKL");

    // The record log just goes on after the branch: the lines before it are the run's up to
    // then, and what follows is what evolve records from the saved gene.
    std::size_t acceptedBefore = 0;
    for (std::int64_t k = 0; k + 1 < branchTrial; ++k) acceptedBefore += run.collector.trials[k].accepted;
    const std::vector<std::string> logged = recordLines(readWhole(folder / "KIROKU.DAT"));
    ASSERT_GT(logged.size(), acceptedBefore);
    const std::vector<std::string> afterBranch(logged.begin() + acceptedBefore, logged.end());

    const CommandRun evolve = runCommand(folder.path(), "evolve ANC.DNA --quiet --trials " +
                                                            std::to_string(following) +
                                                            " --record=ANC.LOG --random-state " +
                                                            std::to_string(entry.randomState));
    ASSERT_EQ(evolve.status, 0);
    EXPECT_EQ(recordLines(readWhole(folder / "ANC.LOG")), afterBranch);
    EXPECT_EQ(evolve.out.rfind("trials 1000  accepted " + std::to_string(afterBranch.size()) + " ", 0), 0u)
        << evolve.out;

    // Save as wrote the generator's state as a fourth line, which evolve takes from the file.
    const std::string bytes = readWhole(folder / "ANC.DNA");
    const std::string rndLine = "RND= " + std::to_string(entry.randomState) + " \r\n";
    ASSERT_GE(bytes.size(), rndLine.size());
    EXPECT_EQ(bytes.substr(bytes.size() - rndLine.size()), rndLine);
    const CommandRun fromFile = runCommand(folder.path(), "evolve ANC.DNA --quiet --trials " +
                                                              std::to_string(following) +
                                                              " --record=FILE.LOG --random-state ANC.DNA");
    ASSERT_EQ(fromFile.status, 0) << fromFile.out;
    EXPECT_EQ(readWhole(folder / "FILE.LOG"), readWhole(folder / "ANC.LOG"));
}

// An index that could exist by its trial but does not (too few acceptances) is only known as the
// run goes: the line is skipped and said, and the run goes on to its end.
TEST(LineageRun, AScriptLineForAnIndividualNotYetInTheHistoryIsSkippedAndTheRunGoesOn) {
    Scratch folder;
    copySample("NUKL.DNA", folder.path());
    LineageRun run("40 BRANCH 39\n");
    run.run(folder.path(), gene, 50);
    EXPECT_EQ(run.outcome.reason, EndReason::trialLimit);
    ASSERT_EQ(run.scripted.skipped().size(), 1u);
    const std::string& problem = run.scripted.skipped().front();
    EXPECT_NE(problem.find("trial 40"), std::string::npos) << problem;
    EXPECT_NE(problem.find("not 39"), std::string::npos) << problem;
    EXPECT_EQ(run.indices.current.size(), 50u) << "every trial ran";
}

}  // namespace
}  // namespace codon

namespace codon {
namespace {

using namespace lineagetest;

// The interactive command wires the history and the requests for a headless run as well.
TEST(LineageRun, TheHeadlessProgramTakesBranchAndSaveAsLinesFromItsKeyScript) {
    Scratch folder;
    copySample("NUKL.DNA", folder.path());
    {
        std::ofstream script(folder / "keys.txt", std::ios::binary);
        script << "1 K\n300 SAVE-AS 5 ANC\n300 BRANCH 5\n";
    }
    const CommandRun run = runCommand(folder.path(), "--headless --keys keys.txt --trials 600 NUKL");
    ASSERT_EQ(run.status, 0);

    const RecordLogContents log = readRecordLog(folder / "KIROKU.DAT");
    ASSERT_GT(log.individuals.size(), 10u);
    const LoggedIndividual& fifth = log.individuals[4];  // history index 5
    GeneRecord saved;
    readGeneFile(folder / "ANC.DNA", saved);
    EXPECT_EQ(saved.dna, fifth.dna);
    EXPECT_EQ(saved.birthGeneration, fifth.birthGeneration);
    EXPECT_EQ(saved.parentName, "NUKL");

    // The log goes on after the branch with generations counted again from the ancestor's, and
    // what the run accepts first after it is what it accepted first after the ancestor before.
    std::size_t back = 0;
    for (std::size_t k = 1; k < log.individuals.size(); ++k) {
        if (log.individuals[k].birthGeneration < log.individuals[k - 1].birthGeneration) back = k;
    }
    ASSERT_GT(back, 5u) << "no branch in the log";
    EXPECT_EQ(log.individuals[back].birthGeneration, log.individuals[5].birthGeneration);
    EXPECT_EQ(log.individuals[back].dna, log.individuals[5].dna);
}

// A branch into a new future goes back to the individual and its generation, as a replay does,
// but keeps the generator as it is: the trials after it differ from the replay's, the history
// says which state it went on with, and evolve from the individual with that state records
// what the run recorded after the branch.
TEST(LineageRun, ABranchAnewGoesOnFromTheIndividualIntoAFutureOfItsOwn) {
    constexpr std::int64_t following = 400;
    Scratch plainFolder;
    copySample("NUKL.DNA", plainFolder.path());
    LineageRun plain("");
    plain.run(plainFolder.path(), gene, 1500);
    const std::int64_t branchTrial = trialRightAfterAnAcceptance(plain.collector.trials, 900);
    ASSERT_GT(branchTrial, 0);
    const std::size_t latest = plain.indices.current[branchTrial - 1];
    const std::string at = std::to_string(branchTrial);

    struct Case {
        const char* name;
        std::size_t individual;
        std::string lines;  // after "1 K"
    };
    const std::vector<Case> cases = {
        {"from the latest", latest, at + " BRANCH-NEW " + std::to_string(latest) + "\n"},
        {"from an ancestor", 3, at + " BRANCH-NEW 3\n"},
        // A replay to it first leaves the generator in the individual's own state.
        {"right after a replay to it", 3, at + " BRANCH 3\n" + at + " BRANCH-NEW 3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int32_t born = plain.history.entry(c.individual).birthGeneration;
        const auto runOf = [&](const std::string& lines, Scratch& folder) {
            copySample("NUKL.DNA", folder.path());
            auto run = std::make_unique<LineageRun>("1 K\n" + lines);
            run->run(folder.path(), gene, branchTrial - 1 + following);
            return run;
        };
        Scratch anewFolder, againFolder, replayFolder;
        const auto anew = runOf(c.lines, anewFolder);
        const auto again = runOf(c.lines, againFolder);
        const auto replay = runOf(at + " BRANCH " + std::to_string(c.individual) + "\n", replayFolder);
        const auto& trials = anew->collector.trials;
        ASSERT_EQ(trials.size(), static_cast<std::size_t>(branchTrial - 1 + following));
        for (std::int64_t k = 0; k + 1 < branchTrial; ++k) ASSERT_EQ(trials[k], plain.collector.trials[k]);
        // The generations count on from the individual's, for either kind of branch.
        EXPECT_EQ(trials[branchTrial - 1].generation, born + 1);
        EXPECT_EQ(replay->collector.trials[branchTrial - 1].generation, born + 1);
        const std::vector<TrialRecord> anewAfter(trials.begin() + branchTrial - 1, trials.end());
        const std::vector<TrialRecord> replayAfter(replay->collector.trials.begin() + branchTrial - 1,
                                                   replay->collector.trials.end());
        EXPECT_NE(anewAfter, replayAfter) << "a new future, not the replay";
        EXPECT_NE(anewAfter.front().mutantDna, replayAfter.front().mutantDna);
        // Exact: the same script gives the same run.
        EXPECT_EQ(again->collector.trials, trials);

        const std::vector<LineageHistory::Branch> branches = anew->history.branches();
        ASSERT_FALSE(branches.empty());
        const LineageHistory::Branch& branch = branches.back();
        EXPECT_TRUE(branch.anew);
        EXPECT_EQ(branch.individual, c.individual);
        EXPECT_NE(branch.randomState & 0xFF, plain.history.entry(c.individual).randomState & 0xFF);
        ASSERT_EQ(replay->history.branches().size(), 1u);
        EXPECT_FALSE(replay->history.branches().front().anew);
        EXPECT_EQ(replay->history.branches().front().randomState,
                  plain.history.entry(c.individual).randomState);
        // The first individual accepted after the branch descends from the one branched to.
        ASSERT_LT(branch.historySize, anew->history.size());
        EXPECT_EQ(anew->history.parentOf(branch.historySize), c.individual);

        // The state the history holds is the one the run went on with.
        std::size_t acceptedBefore = 0;
        for (std::int64_t k = 0; k + 1 < branchTrial; ++k) acceptedBefore += trials[k].accepted;
        const std::vector<std::string> logged = recordLines(readWhole(anewFolder / "KIROKU.DAT"));
        ASSERT_GT(logged.size(), acceptedBefore);
        writeGeneFile(anewFolder / "ANC.DNA", born, "NUKL", plain.history.dnaAt(c.individual));
        const CommandRun evolve = runCommand(anewFolder.path(), "evolve ANC.DNA --quiet --trials " +
                                                                    std::to_string(following) +
                                                                    " --record=ANC.LOG --random-state " +
                                                                    std::to_string(branch.randomState));
        ASSERT_EQ(evolve.status, 0);
        EXPECT_EQ(recordLines(readWhole(anewFolder / "ANC.LOG")),
                  std::vector<std::string>(logged.begin() + acceptedBefore, logged.end()));
    }
}

// After a branch back to the loaded gene the panels' generations are true: no digits of the
// longer ones printed before stand beside them, whether painting is put off or not.
TEST(LineageRun, AfterABranchThePanelsShowTheirGenerationsAlone) {
    for (const std::string branch : {"BRANCH", "BRANCH-NEW"}) {
        for (const bool paintEveryMutant : {false, true}) {
            SCOPED_TRACE(branch + (paintEveryMutant ? ", painting every mutant" : ""));
            Scratch folder;
            copySample("NUKL.DNA", folder.path());
            LineageRun run("1200 " + branch + " 0\n");
            run.paintEveryMutant = paintEveryMutant;
            run.run(folder.path(), gene, 1200);
            const std::string row = run.screen.rowBytes(11);
            const auto field = [](std::int32_t generation) {
                std::string text = numberPrintText(generation);
                return text + std::string(8 - text.size(), ' ');
            };
            const std::int32_t reference = run.history.entry(run.history.currentIndex()).birthGeneration;
            EXPECT_EQ(row.substr(17, 8), field(reference));
            EXPECT_EQ(row.substr(69, 8), field(run.collector.trials.back().generation));
            EXPECT_EQ(run.collector.trials.back().generation, 1);
        }
    }
}

// The record log of either kind of branch steps back in generation, so plot draws the stretch
// after it as a line of its own and extract says when a generation stands twice.
TEST(LineageRun, PlotAndExtractSeeEitherKindOfBranchInTheRecordLog) {
    for (const std::string branch : {"BRANCH", "BRANCH-NEW"}) {
        SCOPED_TRACE(branch);
        Scratch folder;
        copySample("NUKL.DNA", folder.path());
        {
            std::ofstream script(folder / "keys.txt", std::ios::binary);
            script << "1 K\n300 " << branch << " 5\n";
        }
        ASSERT_EQ(runCommand(folder.path(), "--headless --keys keys.txt --trials 900 NUKL").status, 0);
        const RecordLogContents log = readRecordLog(folder / "KIROKU.DAT");
        std::map<std::int32_t, int> born;
        std::size_t back = 0;
        for (std::size_t k = 0; k < log.individuals.size(); ++k) {
            ++born[log.individuals[k].birthGeneration];
            if (k > 0 && log.individuals[k].birthGeneration < log.individuals[k - 1].birthGeneration)
                back = k;
        }
        ASSERT_GT(back, 5u) << "no step back in the log";

        ASSERT_EQ(runCommand(folder.path(), "plot KIROKU.DAT -o plot.svg").status, 0);
        const std::string svg = readWhole(folder / "plot.svg");
        std::size_t lines = 0;
        for (std::size_t at = svg.find("<polyline"); at != std::string::npos;
             at = svg.find("<polyline", at + 1))
            ++lines;
        EXPECT_EQ(lines, 4u) << "two lines in each of the two panels";

        const auto twice = std::find_if(born.begin(), born.end(),
                                        [](const auto& g) { return g.second > 1; });
        ASSERT_NE(twice, born.end()) << "no generation stands twice";
        const CommandRun extract = runCommand(folder.path(), "extract KIROKU.DAT --generation " +
                                                                 std::to_string(twice->first) +
                                                                 " -o TWICE");
        EXPECT_EQ(extract.status, 0);
        EXPECT_NE(readWhole(folder / "err.txt").find("branched back"), std::string::npos)
            << readWhole(folder / "err.txt");
    }
}

}  // namespace
}  // namespace codon
