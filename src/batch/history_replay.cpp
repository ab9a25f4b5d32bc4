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

// Rebuilds individuals of a recorded run by starting a BatchEvolution from a checkpoint and
// running its trials again, numbering the acceptances as they come. replayIndividuals does this
// work; the single lookup, the search by generation and the log export each choose a range and
// pass it a callback. On the way, an ordinary checkpoint is compared with the replay, while one
// made after a change replaces the running evolution. Any disagreement ends in
// HistoryReplayMismatch.
void checkRange(const HistoryFile& history, std::uint64_t index) {
    if (index >= history.individuals()) {
        throw std::out_of_range("no individual " + std::to_string(index) + " in the history, which holds " +
                                std::to_string(history.individuals()) + " (0 to " +
                                std::to_string(history.individuals() - 1) + ")");
    }
}

// Joins the checkpoint's text, birth generation and loop state with the names from the history's
// start. The log is null, so acceptances that are run again write no record lines.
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

[[noreturn]] void mismatch(const HistoryFile& history, std::int64_t trial) {
    throw HistoryReplayMismatch("the trials run again up to trial " + std::to_string(trial) +
                                " do not give what " + history.path().string() +
                                " holds: it was written by a build whose rules differ, or it is damaged");
}

// The individual a checkpoint stands on, built without running a trial. The count includes the
// loaded gene as 0, so a checkpoint with 8 individuals has index 7 as its newest.
RebuiltIndividual checkpointReference(const HistoryFile& history, std::size_t k) {
    const HistoryCheckpoint& checkpoint = history.checkpoints()[k];
    RebuiltIndividual individual;
    individual.index = checkpoint.individuals - 1;
    individual.record.geneName = history.start().geneName;
    individual.record.parentName = history.start().parentName;
    individual.record.birthGeneration = checkpoint.birthGeneration;
    individual.record.dna = history.checkpointDna(k);
    individual.lifeValue = checkpoint.lifeValue;
    individual.randomState = checkpoint.randomState;
    individual.recorded = !checkpoint.unrecorded;
    return individual;
}

}  // namespace

// Two counters place the replay: next is the index the coming acceptance will get, trial the
// number of trials run so far. Individuals are handed over as they are found, so take may already
// have received some when a mismatch is thrown.
void replayIndividuals(const HistoryFile& history, std::uint64_t from, std::uint64_t to,
                       const std::function<void(const RebuiltIndividual&)>& take) {
    checkRange(history, from);
    checkRange(history, to);
    // Individual 0 was loaded and not accepted in a trial, so no replay can produce it.
    if (from == 0 || from > to)
        throw std::out_of_range("a replay's range starts at individual 1 and runs forward");
    const std::vector<HistoryCheckpoint>& checkpoints = history.checkpoints();
    std::size_t k = history.checkpointBeforeIndividual(from);
    BatchEvolution evolution = evolutionAt(history, k);
    // A checkpoint with 5 individuals holds 0 to 4, so the first acceptance after it is number 5.
    std::uint64_t next = checkpoints[k].individuals;
    std::int64_t trial = checkpoints[k].trial;
    while (next <= to) {
        // The checkpoints that apply where the replay stands: an ordinary one confirms the
        // replay; one made after a change takes the run up from it, once the ordinary trials
        // before the change have given their individuals.
        while (k + 1 < checkpoints.size()) {
            const HistoryCheckpoint& checkpoint = checkpoints[k + 1];
            if (checkpoint.afterChange) {
                // A change that brought its own reference counts it as the newest individual. With
                // 8 individuals, the trials before the change must supply those up to 6, and 7
                // comes from the checkpoint; without a new reference they must supply 7 as well.
                const std::uint64_t beforeChange = checkpoint.individuals -
                                                   (checkpoint.newReference ? 1 : 0);
                // Keep running trials while individuals are still owed and trials remain before
                // the change. Once the count is reached, the stretch's remaining trials hold no
                // further acceptance by the file's count and are skipped.
                if (next < beforeChange && trial < checkpoint.trial) break;
                if (next != beforeChange) mismatch(history, trial);
                ++k;
                // The upper bound matters because several changes can follow one another within
                // this inner loop, taking the replay past the range before it is left.
                if (checkpoint.newReference && beforeChange >= from && beforeChange <= to) {
                    take(checkpointReference(history, k));
                }
                // The text, counter and generator reached by the trials no longer apply after a
                // change, so the whole evolution is replaced together with both counters.
                evolution = evolutionAt(history, k);
                next = checkpoint.individuals;
                trial = checkpoint.trial;
            } else if (checkpoint.trial == trial) {
                // At the same trial, the number of individuals, the generator and the generation
                // counter must all agree before the replay goes on.
                if (checkpoint.individuals != next ||
                    checkpoint.randomState != evolution.state().random.state() ||
                    checkpoint.generationCounter != evolution.state().generationCounter) {
                    mismatch(history, trial);
                }
                ++k;
            } else if (checkpoint.trial < trial) {
                // An ordinary checkpoint the replay went past: the file and the trials disagree.
                mismatch(history, trial);
            } else {
                break;
            }
        }
        // A change's own reference may have been the last individual wanted, in which case no
        // further trial is needed.
        if (next > to) break;
        // runOneTrial requires this check. With no log to fail, only the counter can make it
        // false.
        if (!evolution.canContinue())
            throw HistoryReplayMismatch("the generation counter ran out before the individual");
        const TrialResult result = evolution.runOneTrial();
        ++trial;
        // A rejected trial advances trial but not next, since only acceptances are numbered.
        if (!result.accepted) continue;
        // Individuals between the checkpoint and the range are run but not handed over: from a
        // checkpoint with 5 individuals and a range starting at 8, numbers 5 to 7 pass silently.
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
    // The loaded gene is copied from the history's start, with its default index 0.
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
    // A range of one individual, so the callback fills found with just that one.
    replayIndividuals(history, index, index,
                      [&](const RebuiltIndividual& individual) { found = individual; });
    return found;
}

// Looks at each pair of neighbouring checkpoints and replays only those stretches that could hold
// a birth at the generation, in file order.
std::vector<RebuiltIndividual> individualsBornAt(const HistoryFile& history, std::int32_t generation) {
    std::vector<RebuiltIndividual> born;
    const std::vector<HistoryCheckpoint>& checkpoints = history.checkpoints();
    for (std::size_t k = 0; k + 1 < checkpoints.size(); ++k) {
        const HistoryCheckpoint& start = checkpoints[k];
        const HistoryCheckpoint& end = checkpoints[k + 1];
        const std::uint64_t first = start.individuals;
        const std::uint64_t last = end.individuals;  // one past the stretch's individuals
        // Equal counts mean the stretch added no individual, and last - 1 would then lie before
        // first.
        if (first >= last) continue;
        // Each trial advances the counter by one, so the stretch's births lie after the counter
        // it starts from and at most its trials beyond; a pick that ends it is born where it says.
        const std::int64_t lowest = std::int64_t{start.generationCounter} + 1;
        // From counter 100 at trial 40 to a checkpoint at trial 60, births can fall at 101 to 120.
        const std::int64_t highest = std::int64_t{start.generationCounter} + (end.trial - start.trial);
        const bool reachable = (generation >= lowest && generation <= highest) ||
                               (end.newReference && end.birthGeneration == generation);
        if (!reachable) continue;
        // The replay gives the whole stretch, so the callback still has to compare each birth
        // generation. It also drops individuals that recording never saw.
        replayIndividuals(history, first, last - 1, [&](const RebuiltIndividual& individual) {
            if (individual.recorded && individual.record.birthGeneration == generation)
                born.push_back(individual);
        });
    }
    return born;
}

void exportRecordLog(const HistoryFile& history, std::uint64_t from, std::uint64_t to,
                     const std::filesystem::path& path) {
    // Both ends are checked before the file is begun. A from of 0 passes here and is refused by
    // the replay inside the writing.
    checkRange(history, from);
    checkRange(history, to);
    // Written whole, as every file is: a replay that fails part way leaves no shortened log, and
    // an earlier file of that name as it was.
    writeFileWhole(path, [&](std::FILE* file) {
        const auto put = [file](const std::string& bytes) {
            // A short write throws out of the callback and through the replay, which ends the
            // writing of the file.
            if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
                throw FileFailure(failureCodeFromErrno(errno, false));
            }
        };
        put(recordLogHeader(history.start().geneName, history.start().parentName));
        replayIndividuals(history, from, to, [&](const RebuiltIndividual& individual) {
            // An unrecorded individual gets no line, so the log can hold fewer records than the
            // range has individuals.
            if (individual.recorded) {
                put(recordLine(individual.record.dna, individual.record.birthGeneration,
                               individual.lifeValue));
            }
        });
    });
}

}  // namespace codon
