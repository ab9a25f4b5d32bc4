// Tests of the evolution without a screen: the same trials as the painted evolution, the record
// log it writes, and the reasons a run ends.
#include "batch/batch_evolution.h"

#include <gtest/gtest.h>

#include <limits>

#include "batch/paint_free_stage.h"
#include "batch_test_support.h"
#include "genefile/failing_log_writes.h"
#include "genefile/record_log.h"

namespace codon {
namespace {

using batchtest::paintedEvolution;
using batchtest::PaintedScreen;

// Checks the batch evolution against a reference that paints each mutant and scores it from
// pixels. Both start from the same GeneRecord, which loaded builds from a GeneCase, so they must
// agree at every trial. The reference list is filled before the batch runs and counts from zero:
// trial n stands at painted[n - 1]. Tests step with runOneTrial to compare single trials, and
// leave the loop to runBatch where the log or the end of the run matters.
struct GeneCase {
    const char* name;
    std::string dna;
    std::int32_t birthGeneration;
    std::int64_t trials;
};

// The rows reach the edges of the input: no text, one codon, foreign bytes, and birth generations
// from -40000 to 5000. mixedDna works from a fixed seed, so a failing row fails again with the
// same letters.
std::vector<GeneCase> geneCases() {
    return {
        {"lively gene", std::string(batchtest::lively), 0, 1500},
        {"loaded at generation 100", std::string(batchtest::lively), 100, 600},
        {"random letters", batchtest::mixedDna(300, 7), 0, 800},
        {"long random letters", batchtest::mixedDna(2000, 11), 5000, 300},
        {"skip codons and markers", "ATTGAGCACGGGATCTACCCCATTAAATACGAGGAGACTTTTCACAGT", 0, 800},
        {"non-ACGT bytes end the drawing", "GAGAGTxGAGCAC" + batchtest::mixedDna(40, 3), 0, 500},
        {"a single codon", "GAG", 0, 400},
        {"an empty text", "", 0, 200},
        {"negative birth generation", batchtest::mixedDna(120, 5), -40000, 400},
    };
}

// Only the birth generation and the text are taken from the case, so callers may leave its name
// empty and its trials 0. The fixed names let a test check that trials do not touch them.
GeneRecord loaded(const GeneCase& gene) {
    GeneRecord record;
    record.geneName = "TEST";
    record.parentName = "GOD";
    record.birthGeneration = gene.birthGeneration;
    record.dna = gene.dna;
    return record;
}

TEST(BatchEvolution, TrialsMatchThePaintedEvolutionOneByOne) {
    for (const GeneCase& gene : geneCases()) {
        SCOPED_TRACE(gene.name);
        const auto painted = paintedEvolution(loaded(gene), gene.trials);
        BatchEvolution batch(loaded(gene), nullptr);
        PaintedScreen screen;
        EXPECT_EQ(batch.lifeValue(), screen.paintAndScore(0, gene.dna));
        std::int64_t accepted = 0;
        for (std::int64_t i = 0; i < gene.trials; ++i) {
            const TrialResult result = batch.runOneTrial();
            const TrialResult& expected = painted[i].result;
            // ASSERT ends the whole test at the first difference, because each trial builds on the
            // record and random state the last one left, and later differences would say little.
            ASSERT_EQ(result.trialNumber, expected.trialNumber) << "trial " << i + 1;
            ASSERT_EQ(result.kind, expected.kind) << "trial " << i + 1;
            ASSERT_EQ(result.dnaChanged, expected.dnaChanged) << "trial " << i + 1;
            ASSERT_EQ(result.mutantLifeValue, expected.mutantLifeValue) << "trial " << i + 1;
            ASSERT_EQ(result.accepted, expected.accepted) << "trial " << i + 1;
            ASSERT_EQ(batch.record().dna, painted[i].recordAfter.dna) << "trial " << i + 1;
            if (expected.accepted) ++accepted;
        }
        EXPECT_EQ(batch.trialsDone(), gene.trials);
        EXPECT_EQ(batch.acceptances(), accepted);
        // back() needs a non-empty list, which holds because every case asks for at least 200
        // trials.
        EXPECT_EQ(batch.record().birthGeneration, painted.back().recordAfter.birthGeneration);
        EXPECT_EQ(batch.record().geneName, "TEST");
        EXPECT_EQ(batch.record().parentName, "GOD");
    }
}

TEST(BatchEvolution, TheLivelyGeneIsScoredAndAcceptedOften) {
    // The other tests lean on this gene to fill logs quickly.
    GeneCase gene{"lively", std::string(batchtest::lively), 0, 200};
    BatchEvolution batch(loaded(gene), nullptr);
    EXPECT_GT(batch.lifeValue(), 0.0f);
    runBatch(batch, gene.trials, {});
    EXPECT_GT(batch.acceptances(), gene.trials / 10);
}

TEST(BatchEvolution, RecordLogHoldsTheHeadersAndOneLinePerAcceptance) {
    batchtest::ScratchFolder folder;
    // The names go into the log's header, so they are set before the record is handed to the
    // reference and the batch.
    GeneRecord record = loaded({"", std::string(batchtest::lively), 250, 0});
    record.geneName = "LIVE";
    record.parentName = "ANCESTOR";
    const std::int64_t trials = 900;

    const auto painted = paintedEvolution(record, trials);
    std::string expected = recordLogHeader("LIVE", "ANCESTOR");
    for (const auto& trial : painted) {
        if (trial.result.accepted) {
            expected += recordLine(trial.recordAfter.dna, trial.recordAfter.birthGeneration,
                                   trial.result.mutantLifeValue);
        }
    }

    RecordLog log;
    log.openRecordLog(folder / "LOG.DAT", record.geneName, record.parentName);
    BatchEvolution batch(record, &log);
    EXPECT_EQ(runBatch(batch, trials, {}), BatchStop::trialsDone);
    log.closeRecordLog();
    EXPECT_EQ(batchtest::readBytes(folder / "LOG.DAT"), expected);
}

TEST(BatchEvolution, RunEndsForEachOfItsReasons) {
    struct Case {
        const char* name;
        std::int32_t birthGeneration;
        // Without a value the run has no limit; a limit of 0 is a real one and ends it before the
        // first trial.
        std::optional<std::int64_t> limit;
        std::int64_t stopAfter;  // answer true once this many trials ran; -1 never
        BatchStop stop;
        std::int64_t trialsRun;
    };
    // From top - 3, that is 2147483644, three trials bring the counter to 2147483647, where no
    // further trial may run. With a limit of 3 both reasons hold at once, and the limit is the one
    // reported.
    constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
    const std::vector<Case> cases = {
        {"no trials asked for", 0, 0, -1, BatchStop::trialsDone, 0},
        {"a limit", 0, 25, -1, BatchStop::trialsDone, 25},
        {"stopped before the limit", 0, 25, 7, BatchStop::stopRequested, 7},
        {"stopped without a limit", 0, std::nullopt, 12, BatchStop::stopRequested, 12},
        {"stopped before the first trial", 0, std::nullopt, 0, BatchStop::stopRequested, 0},
        {"counter runs out", top - 3, std::nullopt, -1, BatchStop::counterExhausted, 3},
        {"limit reached as the counter runs out", top - 3, 3, -1, BatchStop::trialsDone, 3},
        {"counter already at its top", top, 10, -1, BatchStop::counterExhausted, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BatchEvolution batch(loaded({"", batchtest::mixedDna(90, 2), c.birthGeneration, 0}), nullptr);
        std::int64_t seen = 0;
        // The first callback has to be asked before the first trial too, or stopAfter 0 would
        // still run one. The second must be called once for each finished trial, which seen
        // counts.
        const auto stop = runBatch(
            batch, c.limit, [&] { return c.stopAfter >= 0 && batch.trialsDone() >= c.stopAfter; },
            [&](const BatchEvolution&) { ++seen; });
        EXPECT_EQ(stop, c.stop);
        EXPECT_EQ(batch.trialsDone(), c.trialsRun);
        EXPECT_EQ(seen, c.trialsRun);
        // The sum is taken in 64 bits because trialsRun is an int64, so top - 3 plus 3 does not
        // overflow.
        EXPECT_EQ(batch.state().generationCounter, c.birthGeneration + c.trialsRun);
    }
}

TEST(BatchEvolution, FailedRecordLineEndsTheRunWithTheAcceptanceKept) {
    batchtest::ScratchFolder folder;
    testfiles::FailingLogWrites fullDisk(0);
    RecordLog log(fullDisk.writing());
    log.openRecordLog(folder / "LOG.DAT", "LIVE", "GOD");
    BatchEvolution batch(loaded({"", std::string(batchtest::lively), 0, 0}), &log);
    // Taken before runBatch changes the record, and for the same 2000 trials, so the list covers
    // whichever trial the run stops at.
    const auto painted = paintedEvolution(batch.record(), 2000);

    EXPECT_EQ(runBatch(batch, 2000, {}), BatchStop::recordFailed);
    ASSERT_TRUE(batch.recordFailure().has_value());
    EXPECT_EQ(batch.recordFailure()->code(), FailureCode::diskFull);
    EXPECT_FALSE(log.isOpen());
    // The trial whose line could not be written was still accepted.
    ASSERT_GT(batch.trialsDone(), 0);
    // The failing trial is counted in trialsDone: a run that stops at its fifth trial gives 5 and
    // is compared with painted[4].
    const auto& last = painted[batch.trialsDone() - 1];
    EXPECT_TRUE(last.result.accepted);
    EXPECT_EQ(batch.record().dna, last.recordAfter.dna);
    EXPECT_FALSE(batch.canContinue());
}

TEST(BatchEvolution, SummaryLineGivesTheFinalNumbers) {
    BatchEvolution batch(loaded({"", std::string(batchtest::lively), 40, 0}), nullptr);
    runBatch(batch, 300, {});
    // The cast drops the fraction of the life value, so 3410.7 would appear as 3410.
    const std::string expected = "trials 300  accepted " + std::to_string(batch.acceptances()) +
                                 "  generation " + std::to_string(batch.record().birthGeneration) +
                                 "  life " + std::to_string(static_cast<long long>(batch.lifeValue())) +
                                 "  length " + std::to_string(batch.record().dna.size());
    EXPECT_EQ(summaryLine(batch), expected);
    // The expected text is built from the batch itself, so these two checks show that the run
    // really moved the numbers away from 0 and 40.
    EXPECT_GT(batch.acceptances(), 0);
    EXPECT_GT(batch.record().birthGeneration, 40);
}

}  // namespace
}  // namespace codon
