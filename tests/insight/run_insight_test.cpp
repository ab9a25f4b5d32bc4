// The insight panel's figures: the bounded series keeps the whole run in view, and a real run's
// tallies and series agree with its record log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>
#include <sstream>

#include "evolution/evolution_test_support.h"
#include "insight/bounded_series.h"
#include "insight/run_insight.h"
#include "evolution/observer_fan_out.h"

namespace codon {
namespace {

using testing::SeedGeneTest;

// Feeds each series points numbered from 0 and checks what remains: first and last point exact,
// the spacing between them even, and the count bounded on both sides. The pairs sit below, at and
// just past the capacity, where thinning would start, and then far beyond it.
TEST(BoundedSeries, SpansTheWholeRunAtAnEvenDensityWithinItsCapacity) {
    struct Case {
        std::size_t capacity;
        int added;
    };
    for (const Case& c : {Case{2, 1}, Case{2, 7}, Case{5, 5}, Case{5, 6}, Case{64, 64}, Case{64, 65},
                          Case{64, 1000}, Case{64, 4097}, Case{100, 12345}}) {
        SCOPED_TRACE("capacity " + std::to_string(c.capacity) + ", added " + std::to_string(c.added));
        BoundedSeries series(c.capacity);
        for (int i = 0; i < c.added; ++i) {
            // All three fields follow from i, so the last point can be predicted from the count
            // alone: with 7 added, i ends at 6, giving generation 6, life value 12 and length 9,
            // which is c.added + 2.
            series.add({i, static_cast<float>(i) * 2.0f, static_cast<std::uint32_t>(i + 3)});
        }
        const std::vector<SeriesPoint> points = series.points();
        // Stops here on an empty result, because front() and back() below are undefined on an
        // empty vector.
        ASSERT_FALSE(points.empty());
        // At most the capacity, plus the latest point when its turn has not come.
        EXPECT_LE(points.size(), c.capacity + 1);
        // Thinning never leaves fewer than half the capacity.
        if (c.added >= static_cast<int>(c.capacity)) {
            // Integer division rounds down, so a capacity of 5 asks for at least 2 points.
            EXPECT_GE(points.size(), c.capacity / 2);
        }
        EXPECT_EQ(points.front().generation, 0);
        EXPECT_EQ(points.back().generation, c.added - 1);
        EXPECT_EQ(points.back().lifeValue, static_cast<float>(c.added - 1) * 2.0f);
        EXPECT_EQ(points.back().dnaLength, static_cast<std::uint32_t>(c.added + 2));
        // The kept points before the latest are evenly spaced.
        if (points.size() >= 3) {
            const int step = points[1].generation - points[0].generation;
            EXPECT_GE(step, 1);
            // The loop stops short of the last index, since the latest point may follow its
            // neighbour by less than a full step.
            for (std::size_t i = 1; i + 1 < points.size(); ++i) {
                EXPECT_EQ(points[i].generation - points[i - 1].generation, step) << "at " << i;
            }
            // Strictly greater, so a latest point that was also kept in its turn must not appear
            // twice.
            EXPECT_GT(points.back().generation, points[points.size() - 2].generation);
        }
    }
}

// The records of a log written from trial 1: generation, life value and length of each.
std::vector<SeriesPoint> logPoints(const std::vector<std::string>& lines) {
    std::vector<SeriesPoint> points;
    // The first two lines are passed over, so a log with no more than those yields no points.
    for (std::size_t i = 2; i < lines.size(); ++i) {
        std::istringstream fields(lines[i]);
        std::string generation, lifeValue, length;
        std::getline(fields, generation, ',');
        std::getline(fields, lifeValue, ',');
        std::getline(fields, length, ',');
        // Fields after the third are ignored. A field that doesn't start with a number makes the
        // conversion throw, which fails the calling test.
        points.push_back(
            {std::stoi(generation), std::stof(lifeValue), static_cast<std::uint32_t>(std::stoul(length))});
    }
    return points;
}

// Adds nothing to its base; it gives these tests a suite name of their own.
class RunInsightTest : public SeedGeneTest {};

TEST_F(RunInsightTest, ARunsTalliesAndSeriesAgreeWithItsRecordLog) {
    testing::ScriptedRun run("1 K\n");
    RunInsight insight;
    ObserverFanOut observers({&run.progress, &insight});
    Host host{run.screen, run.plane, run.frontEnd, run.frontEnd, run.frontEnd, observers};
    EvolutionOptions options;
    options.trialLimit = 3000;
    options.folder = folder.path();
    run.outcome = runProgram(host, "SEED", options);
    // The fixed counts below hold only for a run that went its full 3000 trials.
    ASSERT_EQ(run.outcome.reason, EndReason::trialLimit);

    const InsightSnapshot snapshot = insight.snapshot(false);
    const std::vector<SeriesPoint> records = logPoints(logLines());
    // Guards against a run with so few acceptances that the comparisons would prove little.
    ASSERT_GT(records.size(), 5u);

    EXPECT_EQ(snapshot.trials, 3000u);
    EXPECT_EQ(snapshot.acceptances, records.size());
    std::uint64_t tried = 0, accepted = 0;
    // Summing over the kinds shows that no trial is missed or counted under two of them.
    for (const KindTally& kind : snapshot.kinds) {
        EXPECT_LE(kind.accepted, kind.tried);
        tried += kind.tried;
        accepted += kind.accepted;
    }
    EXPECT_EQ(tried, 3000u);
    EXPECT_EQ(accepted, records.size());
    EXPECT_EQ(static_cast<int>(run.frontEnd.bellCount()), static_cast<int>(records.size()));

    // The series is the loaded gene and then every acceptance, as the log has them.
    ASSERT_EQ(snapshot.series.size(), records.size() + 1);
    EXPECT_EQ(snapshot.series.front().generation, testing::loadedGeneration);
    EXPECT_EQ(snapshot.series.front().dnaLength, testing::seedDna.size());
    // The loaded gene takes index 0, so record 0 is compared with series[1]. This one-to-one match
    // needs a run short enough that no point has been thinned out.
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(snapshot.series[i + 1].generation, records[i].generation) << "record " << i;
        EXPECT_EQ(snapshot.series[i + 1].lifeValue, records[i].lifeValue) << "record " << i;
        EXPECT_EQ(snapshot.series[i + 1].dnaLength, records[i].dnaLength) << "record " << i;
    }
    EXPECT_EQ(snapshot.referenceDna, run.outcome.record.dna);
    EXPECT_EQ(snapshot.referenceGeneration, run.outcome.record.birthGeneration);
    EXPECT_EQ(snapshot.geneName, "SEED");
    // No snapshot(true) came before, so no mutant was asked for.
    EXPECT_FALSE(snapshot.mutantKnown);
    EXPECT_TRUE(snapshot.recording);
    EXPECT_EQ(snapshot.recordLogPath, folder / "KIROKU.DAT");
}

// Space hides and shows the mutants; the panel says which, whatever the screen's page.
TEST_F(RunInsightTest, FollowsSpaceHidingAndShowingTheMutants) {
    struct Case {
        const char* keys;
        bool hidden;
    };
    // Each SPACE flips the state, so an odd number of presses ends hidden and an even number
    // shown. The last press is at trial 7, inside the limit of 10.
    for (const Case& c : {Case{"", false}, Case{"1 SPACE\n", true}, Case{"1 SPACE\n4 SPACE\n", false},
                          Case{"1 SPACE\n4 SPACE\n7 SPACE\n", true}}) {
        testing::ScriptedRun run(c.keys);
        RunInsight insight;
        ObserverFanOut observers({&run.progress, &insight});
        Host host{run.screen, run.plane, run.frontEnd, run.frontEnd, run.frontEnd, observers};
        EvolutionOptions options;
        options.trialLimit = 10;
        options.folder = folder.path();
        run.outcome = runProgram(host, "SEED", options);
        ASSERT_EQ(run.outcome.reason, EndReason::trialLimit) << c.keys;
        EXPECT_EQ(insight.snapshot(false).mutantsHidden, c.hidden) << "keys: " << c.keys;
    }
}

TEST_F(RunInsightTest, AMutantAskedForIsTheNextTrialsAndOnlyThat) {
    testing::ScriptedRun run("");
    RunInsight insight;
    std::vector<std::string> mutants;
    struct Watcher : ProgressObserver {
        std::vector<std::string>* mutants;
        std::vector<std::int32_t> numbers;
        void trialFinished(std::int64_t, const TrialResult& result, const std::string& dna) override {
            // Stores a copy per trial, in order, so trial n is found at index n - 1.
            mutants->push_back(dna);
            numbers.push_back(result.trialNumber);
        }
    } watcher;
    watcher.mutants = &mutants;
    // Asks at trial 40, before the key step: the mutant of trial 40 is the one kept.
    struct Asker : ProgressObserver {
        RunInsight* insight;
        void trialStarting(std::int64_t trial) override {
            // The returned snapshot is dropped; the call matters for its request.
            if (trial == 40) insight->snapshot(true);
        }
    } asker;
    asker.insight = &insight;
    ObserverFanOut observers({&run.progress, &asker, &insight, &watcher});
    Host host{run.screen, run.plane, run.frontEnd, run.frontEnd, run.frontEnd, observers};
    EvolutionOptions options;
    options.trialLimit = 60;
    options.folder = folder.path();
    runProgram(host, "SEED", options);

    // Passing false makes no new request, so this shows what trial 40 left behind after twenty
    // further trials.
    const InsightSnapshot snapshot = insight.snapshot(false);
    ASSERT_TRUE(snapshot.mutantKnown);
    // Confirms that all 60 trials reported before index 39 is read.
    ASSERT_EQ(mutants.size(), 60u);
    // Index 39 is trial 40. A mutant from trial 39 or 41, or the run's last one, would differ in
    // trial number on the next check even if its text happened to match.
    EXPECT_EQ(snapshot.mutantDna, mutants[39]);
    EXPECT_EQ(snapshot.mutantGeneration, watcher.numbers[39]);
}

}  // namespace
}  // namespace codon
