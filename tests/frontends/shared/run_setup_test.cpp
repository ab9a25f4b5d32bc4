// The run set-up: the loop's settings drawn from the run options and the environment, a
// front-end joined to the run's pieces (its progress first, the script's requests reaching the
// lineage, a brood waiting on the front-end once the script is out of lines), and a front-end
// that overrides nothing.
#include "frontends/shared/run_setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "genefile/scratch_folder.h"

namespace codon {
namespace {

using testfiles::ScratchFolder;

// A gene that is accepted often in its first trials: its first acceptance is at trial 3.
constexpr std::string_view seedDna = "ATGCCAGAGTACGGATCCATGAAGT";

void writeGene(const std::filesystem::path& path, std::int32_t birthGeneration, std::string_view dna) {
    testfiles::writeBytes(path, "AGE=" + std::to_string(birthGeneration) + "\r\nDNA=" + std::string(dna) +
                                    "\r\n");
}

// Takes what it is told in order, and ends the run at its own trial limit by waiting when the
// run asks for a key it has none of.
struct TellingFrontEnd : FrontEnd {
    explicit TellingFrontEnd(const LineageHistory& history) : history(history) {}

    void trialStarting(std::int64_t trial) override { trials.push_back(trial); }
    void referenceChanged(const GeneRecord& record, float lifeValue, std::uint32_t randomState,
                          ReferenceChange why) override {
        (void)lifeValue;
        (void)randomState;
        changes.push_back(why);
        // Told before the history, which has not yet taken this reference in.
        historyBefore.push_back(history.size());
        dnas.push_back(record.dna);
    }
    void awaitChoice() override {
        ++choicesAwaited;
        FrontEnd::awaitChoice();
    }

    const LineageHistory& history;
    std::vector<std::int64_t> trials;
    std::vector<ReferenceChange> changes;
    std::vector<std::size_t> historyBefore;
    std::vector<std::string> dnas;
    int choicesAwaited = 0;
};

// Sets an environment variable for one scope, and leaves it unset afterwards.
class EnvironmentValue {
public:
    EnvironmentValue(const char* name, const char* value) : name_(name) {
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~EnvironmentValue() { ::unsetenv(name_); }
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

private:
    const char* name_;
};

TEST(RunSetUp, LoopSettingsComeFromTheOptionsTheEnvironmentAndTheFrontEnd) {
    struct Case {
        const char* paintEveryMutant;  // the environment's value; nullptr: unset
        bool paintedAtOnce;
    };
    const std::vector<Case> cases = {
        {nullptr, false}, {"1", true}, {"yes", true}, {"0", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paintEveryMutant ? c.paintEveryMutant : "unset");
        const EnvironmentValue environment("CODON_GARDEN_PAINT_EVERY_MUTANT", c.paintEveryMutant);
        EXPECT_EQ(paintEveryMutantRequested(), c.paintedAtOnce);
        RunOptions options;
        options.trials = 17;
        options.brood = 16;
        KeyScript script;
        EvolutionOptions frontEnds;
        frontEnds.folder = "elsewhere";
        frontEnds.recordLog.blockSize = 1;
        const RunSetUp run(options, script, frontEnds);
        EXPECT_EQ(run.evolution().paintEveryMutant, c.paintedAtOnce);
        EXPECT_EQ(run.evolution().trialLimit, std::optional<std::int64_t>(17));
        EXPECT_EQ(run.evolution().broodSize, 16);
        EXPECT_NE(run.evolution().scorer, nullptr);
        // What the front-end set is kept.
        EXPECT_EQ(run.evolution().folder, std::filesystem::path("elsewhere"));
        EXPECT_EQ(run.evolution().recordLog.blockSize, 1u);
    }
    // A front-end that asks for painting at once keeps it whatever the environment says.
    const EnvironmentValue environment("CODON_GARDEN_PAINT_EVERY_MUTANT", nullptr);
    KeyScript script;
    EvolutionOptions paintEveryMutant;
    paintEveryMutant.paintEveryMutant = true;
    const RunSetUp run(RunOptions{}, script, paintEveryMutant);
    EXPECT_TRUE(run.evolution().paintEveryMutant);
}

TEST(RunSetUp, FrontEndHearsFirstAndTheScriptReachesTheLineage) {
    struct Case {
        const char* name;
        const char* script;
        bool withInsight;
        int statusAfterScript;  // of a run that ended with 0
    };
    const std::vector<Case> cases = {
        {"branch to the loaded gene", "3 BRANCH 0\n", true, 0},
        // The seed is first accepted at trial 3: by trial 5 the history holds at most 0 to 2.
        {"branch past the history", "5 BRANCH 4\n", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        writeGene(folder / "SEED.DNA", 4, seedDna);
        KeyScript script = KeyScript::parse(c.script);
        RunOptions options;
        options.trials = 6;
        EvolutionOptions evolution;
        evolution.folder = folder.path();
        std::vector<std::string> skipped;
        RunSetUp run(options, script, evolution, [&](const std::string& what) { skipped.push_back(what); });
        TellingFrontEnd frontEnd(run.history());
        run.attach(frontEnd, c.withInsight);
        EXPECT_THROW(run.attach(frontEnd, c.withInsight), std::logic_error);

        const ProgramOutcome outcome = run.runProgram("SEED");
        EXPECT_EQ(outcome.reason, EndReason::trialLimit);
        EXPECT_EQ(frontEnd.trials, (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6}));
        ASSERT_FALSE(frontEnd.changes.empty());
        EXPECT_EQ(frontEnd.changes.front(), ReferenceChange::loaded);
        EXPECT_EQ(frontEnd.dnas.front(), seedDna);
        // The front-end is told each new reference before the history keeps it (a branch goes
        // back to one the history holds).
        std::size_t kept = 0;
        for (std::size_t i = 0; i < frontEnd.changes.size(); ++i) {
            if (frontEnd.changes[i] == ReferenceChange::branched) continue;
            EXPECT_EQ(frontEnd.historyBefore[i], kept) << "reference " << i;
            ++kept;
        }
        EXPECT_EQ(run.history().size(), kept);
        const bool branched = std::find(frontEnd.changes.begin(), frontEnd.changes.end(),
                                        ReferenceChange::branched) != frontEnd.changes.end();
        EXPECT_EQ(branched, c.statusAfterScript == 0);
        EXPECT_EQ(skipped.size(), c.statusAfterScript == 0 ? 0u : 1u);
        EXPECT_EQ(run.statusAfterScript(0), c.statusAfterScript);
        EXPECT_EQ(run.statusAfterScript(130), 130);
        // The insight figures follow the run only when asked to.
        EXPECT_EQ(run.insight().snapshot(false).trials, c.withInsight ? 6u : 0u);
    }
}

TEST(RunSetUp, BroodWaitsOnTheFrontEndOnceTheScriptHasNoChoiceLeft) {
    ScratchFolder folder;
    writeGene(folder / "SEED.DNA", 4, seedDna);
    // Breeding starts at trial 2, a pick is made, then no line is left to choose with.
    KeyScript script = KeyScript::parse("2 BREED\n2 PICK 1\n");
    EvolutionOptions evolution;
    evolution.folder = folder.path();
    RunSetUp run(RunOptions{}, script, evolution);
    TellingFrontEnd frontEnd(run.history());
    run.attach(frontEnd, false);
    const ProgramOutcome outcome = run.runProgram("SEED");
    // The front-end's own wait, by default, ends the run as a script out of lines does.
    EXPECT_EQ(frontEnd.choicesAwaited, 1);
    EXPECT_EQ(outcome.reason, EndReason::ended);
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(std::count(frontEnd.changes.begin(), frontEnd.changes.end(), ReferenceChange::picked), 1);
}

// A front-end that overrides nothing still runs: no key comes, the bell is silent, and waiting
// for a key or a choice ends the run with status 0.
TEST(RunSetUp, FrontEndWithNothingOverriddenRunsAndEnds) {
    FrontEnd quiet;
    EXPECT_EQ(quiet.pollKey(), std::nullopt);
    quiet.ringBell();
    quiet.reportFailure("x");
    struct Ending {
        const char* name;
        std::function<void()> wait;
    };
    const std::vector<Ending> endings = {{"a key", [&] { quiet.waitKey(); }},
                                         {"a choice", [&] { quiet.awaitChoice(); }}};
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        try {
            ending.wait();
            ADD_FAILURE() << "the wait returned";
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(end.exitStatus, 0);
        }
    }
    LineageHistory history;
    RunRequests requests(history);
    EXPECT_EQ(&quiet.runChanges(requests), &requests);

    ScratchFolder folder;
    writeGene(folder / "SEED.DNA", 4, seedDna);
    KeyScript script;
    RunOptions options;
    options.trials = 3;
    EvolutionOptions evolution;
    evolution.folder = folder.path();
    RunSetUp run(options, script, evolution);
    run.attach(quiet, true);
    const ProgramOutcome outcome = run.runProgram("SEED");
    EXPECT_EQ(outcome.reason, EndReason::trialLimit);
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(run.insight().snapshot(false).trials, 3u);
}

TEST(RunSetUp, RunBeforeAttachIsRefused) {
    KeyScript script;
    RunSetUp run(RunOptions{}, script);
    EXPECT_THROW(run.runProgram("SEED"), std::logic_error);
}

}  // namespace
}  // namespace codon
