// Running a history's trials again from its checkpoints.
#include "batch/history_replay.h"

#include <cerrno>
#include <cstdio>
#include <utility>

#include "batch/batch_evolution.h"
#include "genefile/file_failure.h"
#include "genefile/file_replacement.h"
#include "genefile/record_log.h"

namespace codon {

namespace {

void checkRange(const HistoryFile& history, std::uint64_t index) {
    if (index >= history.individuals()) {
        throw std::out_of_range("no individual " + std::to_string(index) + " in the history, which holds " +
                                std::to_string(history.individuals()) + " (0 to " +
                                std::to_string(history.individuals() - 1) + ")");
    }
}

BatchEvolution evolutionAt(const HistoryFile& history, std::size_t k) {
    const HistoryCheckpoint& checkpoint = history.checkpoints()[k];
    GeneRecord record;
    record.geneName = history.start().geneName;
    record.parentName = history.start().parentName;
    record.birthGeneration = checkpoint.birthGeneration;
    record.dna = history.checkpointDna(k);
    EvolutionState state;
    state.generationCounter = checkpoint.generationCounter;
    state.referenceLifeValue = checkpoint.lifeValue;
    state.random.setState(checkpoint.randomState);
    return BatchEvolution(std::move(record), nullptr, state);
}

}  // namespace

void replayIndividuals(const HistoryFile& history, std::uint64_t from, std::uint64_t to,
                       const std::function<void(const RebuiltIndividual&)>& take) {
    checkRange(history, from);
    checkRange(history, to);
    if (from == 0 || from > to) throw std::out_of_range("a replay's range starts at individual 1 and runs forward");
    const std::vector<HistoryCheckpoint>& checkpoints = history.checkpoints();
    std::size_t k = history.checkpointBeforeIndividual(from);
    BatchEvolution evolution = evolutionAt(history, k);
    std::uint64_t next = checkpoints[k].individuals;
    std::int64_t trial = checkpoints[k].trial;
    while (next <= to) {
        // Each checkpoint passed confirms the replay so far.
        while (k + 1 < checkpoints.size() && checkpoints[k + 1].trial == trial) {
            ++k;
            const HistoryCheckpoint& checkpoint = checkpoints[k];
            if (checkpoint.individuals != next || checkpoint.randomState != evolution.state().random.state() ||
                checkpoint.generationCounter != evolution.state().generationCounter) {
                throw HistoryReplayMismatch("the trials run again up to trial " + std::to_string(trial) +
                                            " do not give what " + history.path().string() +
                                            " holds: it was written by a build whose rules differ, or "
                                            "it is damaged");
            }
        }
        if (!evolution.canContinue()) throw HistoryReplayMismatch("the generation counter ran out before the individual");
        const TrialResult result = evolution.runOneTrial();
        ++trial;
        if (!result.accepted) continue;
        if (next >= from) {
            RebuiltIndividual individual;
            individual.index = next;
            individual.record = evolution.record();
            individual.lifeValue = evolution.lifeValue();
            individual.randomState = evolution.state().random.state();
            take(individual);
        }
        ++next;
    }
}

RebuiltIndividual rebuildIndividual(const HistoryFile& history, std::uint64_t index) {
    checkRange(history, index);
    if (index == 0) {
        const HistoryStart& start = history.start();
        RebuiltIndividual loaded;
        loaded.record.geneName = start.geneName;
        loaded.record.parentName = start.parentName;
        loaded.record.birthGeneration = start.birthGeneration;
        loaded.record.dna = start.dna;
        loaded.lifeValue = start.lifeValue;
        loaded.randomState = start.randomState;
        return loaded;
    }
    RebuiltIndividual found;
    replayIndividuals(history, index, index, [&](const RebuiltIndividual& individual) { found = individual; });
    return found;
}

void exportRecordLog(const HistoryFile& history, std::uint64_t from, std::uint64_t to,
                     const std::filesystem::path& path) {
    checkRange(history, from);
    checkRange(history, to);
    // Written whole, as every file is: a replay that fails part way leaves no shortened log, and
    // an earlier file of that name as it was.
    writeFileWhole(path, [&](std::FILE* file) {
        const auto put = [file](const std::string& bytes) {
            if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
                throw FileFailure(failureCodeFromErrno(errno, false));
            }
        };
        put(recordLogHeader(history.start().geneName, history.start().parentName));
        replayIndividuals(history, from, to, [&](const RebuiltIndividual& individual) {
            put(recordLine(individual.record.dna, individual.record.birthGeneration, individual.lifeValue));
        });
    });
}

}  // namespace codon
