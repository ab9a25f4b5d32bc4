// The history file against the record log of the same run: every individual rebuilt from the
// history, and every range exported from it, equals what recording wrote, over many genes and
// across checkpoints that hold whole texts and changes.
#include "batch/history_replay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "batch/batch_evolution.h"
#include "batch_test_support.h"
#include "genefile/dna_file.h"
#include "genefile/record_log.h"
#include "genefile/record_log_reader.h"
#include "lineage/history_file.h"
#include "lineage/history_recorder.h"

namespace codon {
namespace {

namespace fs = std::filesystem;
using batchtest::ScratchFolder;

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct RunCase {
    std::string name;
    GeneRecord gene;
    std::int64_t trials;
    std::uint32_t randomState = RandomGenerator::startState;
};

std::vector<RunCase> runCases() {
    std::vector<RunCase> cases;
    for (const char* name : {"NUKL.DNA", "QUILT.DNA", "ROBOT.DNA", "SPROUT.DNA", "TOTEM.DNA"}) {
        GeneRecord gene;
        readGeneFile(fs::path(CODON_SOURCE_DIR "/samples") / name, gene);
        gene.geneName = fs::path(name).stem().string();
        cases.push_back({name, gene, 3000});
    }
    GeneRecord evolved;
    readGeneFile(CODON_SOURCE_DIR "/bench/data/EVOLVED600.DNA", evolved);
    evolved.geneName = "EVOLVED600";
    cases.push_back({"an evolved gene from another state", evolved, 3000, 0x00ABCD});
    GeneRecord negative;
    negative.geneName = "NEG";
    negative.parentName = "GOD";
    negative.birthGeneration = -40000;
    negative.dna = batchtest::mixedDna(120, 5);
    cases.push_back({"negative birth generation", negative, 2000});
    GeneRecord empty;
    empty.geneName = "EMPTY";
    empty.parentName = "GOD";
    cases.push_back({"an empty text", empty, 800});
    return cases;
}

// Small pacing, so that a short run crosses many checkpoints.
HistoryPacing smallPacing() {
    HistoryPacing pacing;
    pacing.checkpointTrials = 97;
    pacing.samplesBeforeThinning = 64;
    return pacing;
}

// Runs the gene with its record log and its history, as `evolve --record --history` does.
void recordRun(const RunCase& run, const fs::path& log, const fs::path& history, HistoryPacing pacing) {
    RecordLog recordLog;
    recordLog.openRecordLog(log, run.gene.geneName, run.gene.parentName);
    BatchEvolution evolution(run.gene, &recordLog, run.randomState);
    HistoryRecorder recorder(HistoryBlockWriter::create(history), evolution.record(), evolution.lifeValue(),
                             evolution.state().random.state(), pacing);
    for (std::int64_t trial = 1; trial <= run.trials; ++trial) {
        const TrialResult result = evolution.runOneTrial();
        recorder.trialFinished(trial, result.accepted, evolution.record(), evolution.state());
    }
    const HistoryMoment end = momentOf(run.trials, evolution.state());
    recorder.finish(evolution.record(), &end);
    recordLog.closeRecordLog();
}

TEST(HistoryReplay, EveryIndividualAndEveryExportEqualsTheRecordLogOfTheSameRun) {
    for (const RunCase& run : runCases()) {
        SCOPED_TRACE(run.name);
        ScratchFolder folder;
        recordRun(run, folder / "KIROKU.DAT", folder / "run.history", smallPacing());
        const RecordLogContents log = readRecordLog(folder / "KIROKU.DAT");
        const HistoryFile history(folder / "run.history");
        ASSERT_EQ(history.individuals(), log.individuals.size() + 1);
        EXPECT_EQ(history.trials(), run.trials);
        EXPECT_GT(history.checkpoints().size(), 5u);

        // One replay over the whole run gives every individual in order.
        std::uint64_t next = 1;
        if (!log.individuals.empty()) {
            replayIndividuals(history, 1, log.individuals.size(), [&](const RebuiltIndividual& individual) {
                ASSERT_EQ(individual.index, next);
                const LoggedIndividual& logged = log.individuals[next - 1];
                EXPECT_EQ(individual.record.dna, logged.dna) << "individual " << next;
                EXPECT_EQ(individual.record.birthGeneration, logged.birthGeneration)
                    << "individual " << next;
                EXPECT_EQ(individual.lifeValue, logged.lifeValue) << "individual " << next;
                ++next;
            });
        }
        EXPECT_EQ(next, log.individuals.size() + 1);

        // Single individuals from their nearest checkpoint: at the start, on each side of a
        // checkpoint and at the end.
        std::vector<std::uint64_t> picks{0, 1, history.individuals() - 1};
        for (const HistoryCheckpoint& checkpoint : history.checkpoints()) {
            if (checkpoint.individuals > 1) picks.push_back(checkpoint.individuals - 1);
            if (checkpoint.individuals < history.individuals()) picks.push_back(checkpoint.individuals);
        }
        for (const std::uint64_t index : picks) {
            const RebuiltIndividual individual = rebuildIndividual(history, index);
            if (index == 0) {
                EXPECT_EQ(individual.record.dna, run.gene.dna);
                EXPECT_EQ(individual.record.birthGeneration, run.gene.birthGeneration);
            } else {
                EXPECT_EQ(individual.record.dna, log.individuals[index - 1].dna) << "individual " << index;
            }
        }

        // The whole range and a middle one, byte for byte as recording writes them.
        if (log.individuals.size() < 3) continue;
        exportRecordLog(history, 1, log.individuals.size(), folder / "whole.dat");
        EXPECT_EQ(fileBytes(folder / "whole.dat"), fileBytes(folder / "KIROKU.DAT"));
        const std::uint64_t from = log.individuals.size() / 3, to = 2 * log.individuals.size() / 3;
        exportRecordLog(history, from, to, folder / "middle.dat");
        const RecordLogContents middle = readRecordLog(folder / "middle.dat");
        ASSERT_EQ(middle.individuals.size(), to - from + 1);
        EXPECT_EQ(middle.individuals.front().dna, log.individuals[from - 1].dna);
        EXPECT_EQ(middle.individuals.back().dna, log.individuals[to - 1].dna);
    }
}

TEST(HistoryReplay, TheFileKeepsEveryRiseAndAThinningSeriesOfTheRest) {
    RunCase run = runCases().front();
    run.trials = 20000;
    ScratchFolder folder;
    HistoryPacing pacing;
    pacing.samplesBeforeThinning = 64;
    recordRun(run, folder / "KIROKU.DAT", folder / "run.history", pacing);
    const HistoryFile history(folder / "run.history");
    const RecordLogContents log = readRecordLog(folder / "KIROKU.DAT");
    ASSERT_GT(log.individuals.size(), 64u * 16);

    // The rises, found from the log itself.
    std::vector<std::uint64_t> rises;
    float before = history.start().lifeValue;
    for (std::size_t k = 0; k < log.individuals.size(); ++k) {
        if (log.individuals[k].lifeValue > before) rises.push_back(k + 1);
        before = log.individuals[k].lifeValue;
    }
    std::vector<std::uint64_t> sampledRises;
    std::size_t others = 0;
    for (const HistorySample& sample : history.samples()) {
        const LoggedIndividual& logged = log.individuals.at(sample.index - 1);
        EXPECT_EQ(sample.birthGeneration, logged.birthGeneration);
        EXPECT_EQ(sample.lifeValue, logged.lifeValue);
        EXPECT_EQ(sample.dnaLength, logged.dna.size());
        if (sample.rose) {
            sampledRises.push_back(sample.index);
        } else {
            ++others;
        }
    }
    EXPECT_EQ(sampledRises, rises);
    // 64 one by one, then 64 for each doubling of the individuals.
    const double doublings = std::log2(static_cast<double>(log.individuals.size()) / 64.0);
    EXPECT_LE(static_cast<double>(others), 64.0 * (2.0 + doublings));
    EXPECT_GE(static_cast<double>(others), 64.0 * doublings);
    EXPECT_LT(fs::file_size(folder / "run.history") * 100, fs::file_size(folder / "KIROKU.DAT"));
}

TEST(HistoryReplay, AKilledRunsHistoryRebuildsWhatItsWholeBlocksTell) {
    RunCase run = runCases().front();
    ScratchFolder folder;
    recordRun(run, folder / "KIROKU.DAT", folder / "run.history", smallPacing());
    const RecordLogContents log = readRecordLog(folder / "KIROKU.DAT");
    const fs::path history = folder / "run.history";
    // Cut inside the last block, as a kill in the middle of its write leaves it.
    fs::resize_file(history, fs::file_size(history) - 5);
    const HistoryFile cut(history);
    EXPECT_LT(cut.wholeBytes(), cut.fileBytes());
    EXPECT_LT(cut.trials(), run.trials);
    ASSERT_GT(cut.individuals(), 1u);
    EXPECT_EQ(rebuildIndividual(cut, cut.individuals() - 1).record.dna,
              log.individuals[cut.individuals() - 2].dna);
    EXPECT_THROW(rebuildIndividual(cut, cut.individuals()), std::out_of_range);
}

TEST(HistoryReplay, AHistoryThatTheTrialsDoNotConfirmIsRefused) {
    RunCase run = runCases().front();
    ScratchFolder folder;
    recordRun(run, folder / "KIROKU.DAT", folder / "run.history", smallPacing());
    // The same run's history under another start state: its checkpoints hold states the
    // replay from its first one cannot reach.
    RunCase other = run;
    other.randomState = 0x123456;
    recordRun(other, folder / "OTHER.DAT", folder / "other.history", smallPacing());
    std::string first = fileBytes(folder / "run.history");
    const std::string second = fileBytes(folder / "other.history");
    // The first file's opening blocks (the loaded gene, then the first checkpoint and what
    // followed it) with the other's rest.
    HistoryBlockReader reader(folder / "run.history");
    reader.next();
    reader.next();
    const std::uint64_t firstBlockEnd = reader.offset();
    HistoryBlockReader otherReader(folder / "other.history");
    otherReader.next();
    otherReader.next();
    const std::string forged = first.substr(0, firstBlockEnd) + second.substr(otherReader.offset());
    batchtest::writeBytes(folder / "forged.history", forged);
    const HistoryFile history(folder / "forged.history");
    EXPECT_THROW(replayIndividuals(history, 1, history.individuals() - 1, [](const RebuiltIndividual&) {}),
                 HistoryReplayMismatch);
}

}  // namespace
}  // namespace codon
