// Key scripts whose keys and run changes share a trial: the lines act in the script's order (a K
// before a BREED records the pick, after it does not), and a brood near the trial limit holds only
// the trials left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "genefile/record_log_reader.h"
#include "lineage_run.h"

namespace codon {
namespace {

using namespace lineagetest;

constexpr const char* gene = "NUKL";

struct Ordered {
    Ordered(const std::string& script, std::int64_t trials, int broodSize) : run(script) {
        copySample("NUKL.DNA", folder.path());
        run.broodSize = broodSize;
        run.run(folder.path(), gene, trials);
    }
    bool logged() const { return fs::exists(folder / "KIROKU.DAT"); }
    std::vector<LoggedIndividual> records() const {
        return logged() ? readRecordLog(folder / "KIROKU.DAT").individuals
                        : std::vector<LoggedIndividual>{};
    }
    Scratch folder;
    LineageRun run;
};

TEST(ScriptOrder, AKeyBeforeABreedingLineOnItsTrialActsFirstSoThePickIsRecorded) {
    struct Case {
        const char* script;
        std::int64_t trials;
        std::int64_t pickTrial;  // the trial whose mutant is picked, the brood's first
    };
    const std::vector<Case> cases = {
        {"1 K\n1 BREED\n1 PICK 1\n1 BREED\n", 2, 1},
        // The pick uses the only trial there is: the log is still written, holding it.
        {"1 K\n1 BREED\n1 PICK 1\n1 BREED\n", 1, 1},
        {"3 K\n3 BREED\n3 PICK 1\n", 5, 3},
        {"3 K\n3 BREED\n3 PICK 2\n3 BREED\n", 40, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script) + "with " + std::to_string(c.trials) + " trials");
        const Ordered ordered(c.script, c.trials, 4);
        ASSERT_FALSE(ordered.run.broods.broods.empty());
        const Brood& brood = ordered.run.broods.broods.front();
        EXPECT_EQ(brood.firstTrial, c.pickTrial);
        ASSERT_TRUE(ordered.logged()) << "K came first, so the run was recording";
        const std::vector<LoggedIndividual> records = ordered.records();
        ASSERT_FALSE(records.empty());
        const std::size_t tile = std::string(c.script).find("PICK 2") != std::string::npos ? 1 : 0;
        EXPECT_EQ(records.front().birthGeneration, brood.tiles[tile].trialNumber);
        EXPECT_EQ(records.front().lifeValue, brood.tiles[tile].lifeValue);
        EXPECT_EQ(records.front().dna, brood.tiles[tile].dna);
        EXPECT_TRUE(ordered.run.scripted.skipped().empty());
    }
}

TEST(ScriptOrder, AKeyAfterTheBreedingLinesOfItsTrialActsAfterThem) {
    // The same lines with K last: the pick comes before recording starts.
    const Ordered keyLast("1 BREED\n1 PICK 1\n1 BREED\n1 K\n", 40, 4);
    const Ordered keyFirst("1 K\n1 BREED\n1 PICK 1\n1 BREED\n", 40, 4);
    ASSERT_FALSE(keyLast.run.broods.broods.empty());
    const Brood& brood = keyLast.run.broods.broods.front();
    EXPECT_EQ(brood.firstTrial, 1);
    // Both runs make the same trials; only what the log holds differs by the pick.
    EXPECT_EQ(keyLast.run.collector.trials, keyFirst.run.collector.trials);
    const std::vector<LoggedIndividual> last = keyLast.records();
    const std::vector<LoggedIndividual> first = keyFirst.records();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front().birthGeneration, brood.tiles[0].trialNumber);
    ASSERT_EQ(last.size() + 1, first.size());
    for (std::size_t k = 0; k < last.size(); ++k) EXPECT_EQ(last[k].dna, first[k + 1].dna) << k;
}

TEST(ScriptOrder, ARequestWaitsForEveryKeyWrittenBeforeItEvenOnALaterTrial) {
    // The program takes one key a trial: SPACE waits to trial 2, and BREED after it.
    const Ordered twoKeys("1 K\n1 SPACE\n1 BREED\n1 BREED\n", 40, 4);
    ASSERT_EQ(twoKeys.run.broods.broods.size(), 1u);
    EXPECT_EQ(twoKeys.run.broods.broods.front().firstTrial, 2);
    // Written before the keys, the same request acts at its own trial.
    const Ordered requestFirst("1 BREED\n1 BREED\n1 K\n1 SPACE\n", 40, 4);
    ASSERT_EQ(requestFirst.run.broods.broods.size(), 1u);
    EXPECT_EQ(requestFirst.run.broods.broods.front().firstTrial, 1);
    // A branch waits the same way, to trial 7: neither key changes what a trial makes.
    const Ordered branchAfterKeys("6 K\n6 SPACE\n6 BRANCH 0\n", 40, 4);
    const Ordered atSeven("7 BRANCH 0\n", 40, 4);
    const Ordered atSix("6 BRANCH 0\n", 40, 4);
    EXPECT_EQ(branchAfterKeys.run.collector.trials, atSeven.run.collector.trials);
    EXPECT_NE(branchAfterKeys.run.collector.trials, atSix.run.collector.trials);
    EXPECT_TRUE(branchAfterKeys.run.scripted.skipped().empty());
}

TEST(ScriptOrder, ABroodNearTheLimitHoldsTheTrialsLeftAndAPickBeyondThemIsSkipped) {
    const Ordered nearLimit("1 K\n98 BREED\n98 PICK 5\n98 PICK 3\n", 100, 9);
    ASSERT_EQ(nearLimit.run.broods.broods.size(), 1u);
    EXPECT_EQ(nearLimit.run.broods.broods.front().tiles.size(), 3u) << "trials 98 to 100";
    ASSERT_EQ(nearLimit.run.scripted.skipped().size(), 1u);
    EXPECT_NE(nearLimit.run.scripted.skipped().front().find("tiles 1 to 3"), std::string::npos)
        << nearLimit.run.scripted.skipped().front();
    // The pick of tile 3 used the last trial, and was recorded.
    const std::vector<LoggedIndividual> records = nearLimit.records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().dna, nearLimit.run.broods.broods.front().tiles[2].dna);
    EXPECT_EQ(nearLimit.run.outcome.reason, EndReason::trialLimit);
}

}  // namespace
}  // namespace codon
