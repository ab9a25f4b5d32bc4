// codon-garden evolve: the evolution of a gene without a screen, with a record log, a saved
// result, a progress line on a terminal and a summary line at the end.
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <optional>
#include <cstdio>
#include <string>

#include "app/commands.h"
#include "batch/batch_evolution.h"
#include "batch/batch_gene.h"
#include "app/command_arguments.h"
#include "app/evolve_options.h"
#include "app/status_line.h"
#include "batch/progress_line.h"
#include "genefile/dna_file.h"
#include "evolution/trial.h"
#include "genefile/random_state_line.h"
#include "genefile/replaced_files.h"
#include "genefile/file_failure.h"
#include "genefile/file_replacement.h"
#include "genefile/record_log.h"
#include "lineage/history_recorder.h"
#include "machine/interrupt.h"

namespace codon {

namespace {

// Refreshes the progress line a few times a second. The clock only paces the display; the
// evolution never sees it.
class ProgressDisplay {
public:
    ProgressDisplay(bool shown, std::optional<std::int64_t> trialLimit)
        : shown_(shown), trialLimit_(trialLimit), lastShown_(Clock::now()) {}

    void trialDone(const BatchEvolution& evolution) {
        if (!shown_ || ++sinceCheck_ < checkEvery) return;
        sinceCheck_ = 0;
        const auto now = Clock::now();
        if (now - lastShown_ < refreshInterval) return;
        show(evolution, now);
        lastShown_ = now;
    }

    // Clears the line so that the summary stands alone.
    void finish() { statusLine_.clear(); }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr int checkEvery = 16;
    static constexpr auto refreshInterval = std::chrono::milliseconds(250);

    void show(const BatchEvolution& evolution, Clock::time_point now) {
        ProgressSnapshot snapshot;
        snapshot.trialsDone = evolution.trialsDone();
        snapshot.trialLimit = trialLimit_;
        snapshot.acceptances = evolution.acceptances();
        snapshot.birthGeneration = evolution.record().birthGeneration;
        snapshot.lifeValue = evolution.lifeValue();
        snapshot.length = evolution.record().dna.size();
        // The pace of the last interval, not of the whole run: trials slow down as genes grow.
        const double seconds = std::chrono::duration<double>(now - lastShown_).count();
        if (seconds > 0.0) {
            snapshot.trialsPerSecond = (evolution.trialsDone() - trialsAtLastShow_) / seconds;
        }
        trialsAtLastShow_ = evolution.trialsDone();
        statusLine_.show(progressLine(snapshot));
    }

    bool shown_;
    std::optional<std::int64_t> trialLimit_;
    Clock::time_point lastShown_;
    std::int64_t trialsAtLastShow_ = 0;
    int sinceCheck_ = 0;
    StatusLine statusLine_{stderr, terminalOf(STDERR_FILENO)};
};

void reportFileFailure(const std::string& name, const FileFailure& failure) {
    std::fprintf(stderr, "codon-garden evolve: %s: %s\n", name.c_str(), failure.what());
}

// The log and the saved gene must each take a place of their own: a log written over the gene
// being read, or a saved gene written over the log, would lose it. A log named NAME.DNA is taken
// for a slip: it would be read as a gene file later.
std::optional<std::string> outputClash(const EvolveOptions& options) {
    if (options.recordPath) {
        const std::string& log = *options.recordPath;
        const std::filesystem::path name = std::filesystem::path(log).filename();
        std::string extension = name.extension().string();
        for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (extension == ".DNA") {
            return "--record " + log +
                   ": a record log is not a gene file; name it otherwise "
                   "(KIROKU.DAT by default); nothing was written";
        }
        if (sameFile(log, options.geneFile)) {
            return "--record " + log + " is the gene file being read; nothing was written";
        }
        if (options.saveName && sameFile(savedGeneFileName(*options.saveName), log)) {
            return "--save " + *options.saveName + " would replace the record log " + log +
                   "; nothing was written";
        }
    }
    if (options.historyPath) {
        const std::string& history = *options.historyPath;
        if (sameFile(history, options.geneFile)) {
            return "--history " + history + " is the gene file being read; nothing was written";
        }
        if (options.recordPath && sameFile(history, *options.recordPath)) {
            return "--history " + history + " and --record name one file; nothing was written";
        }
        if (options.saveName && sameFile(savedGeneFileName(*options.saveName), history)) {
            return "--save " + *options.saveName + " would replace the history " + history +
                   "; nothing was written";
        }
    }
    return std::nullopt;
}

}  // namespace

int runEvolveCommand(const Arguments& arguments) {
    EvolveOptions options;
    if (const std::optional<int> done = readEvolveCommandLine(arguments, options)) return *done;

    if (const std::optional<std::string> clash = outputClash(options)) {
        std::fprintf(stderr, "codon-garden evolve: %s\n", clash->c_str());
        return 1;
    }
    if (options.randomStateFile) {
        try {
            options.randomState = readRandomStateLine(*options.randomStateFile);
        } catch (const FileFailure& failure) {
            reportFileFailure(*options.randomStateFile, failure);
            return 1;
        } catch (const std::runtime_error& error) {
            std::fprintf(stderr, "codon-garden evolve: %s: %s\n", options.randomStateFile->c_str(),
                         error.what());
            return 1;
        }
        if (!options.randomState) {
            std::fprintf(stderr,
                         "codon-garden evolve: %s holds no RND= line (Save as writes one); give "
                         "--random-state a number or such a file\n",
                         options.randomStateFile->c_str());
            return 1;
        }
    }

    GeneRecord record;
    try {
        GeneFileNotes notes;
        record = loadBatchGene(options.geneFile, &notes);
        warnOfLineFeedLines(options.geneFile, notes);
        requireRoomForATrial(record);
    } catch (const FileFailure& failure) {
        reportFileFailure(options.geneFile, failure);
        return 1;
    } catch (const LineFeedLines& refusal) {
        std::fprintf(stderr, "codon-garden evolve: %s\n", refusal.what());
        return 1;
    }

    // A break key that came during start-up stops the run before it has begun, and before the
    // log is opened, so that an existing log is not emptied for nothing.
    RecordLog log;
    int status = 0;
    if (options.recordPath && !interruptRequested()) {
        try {
            log.openRecordLog(*options.recordPath, record.geneName, record.parentName);
        } catch (const RecordLogInUse& failure) {
            // Another run records there: its log stays its own, and this evolution goes on
            // without one, as after any failed record write, and ends with status 1.
            reportFileFailure(*options.recordPath, failure);
            status = 1;
        } catch (const FileFailure& failure) {
            reportFileFailure(*options.recordPath, failure);
            return 1;
        }
    }

    BatchEvolution evolution(std::move(record), &log,
                             options.randomState.value_or(RandomGenerator::startState));
    // The history is kept while its writes succeed; one that fails is reported, and the run
    // goes on without it and ends with status 1.
    std::optional<HistoryRecorder> history;
    const auto historyFailed = [&](const FileFailure& failure) {
        reportFileFailure(*options.historyPath, failure);
        history.reset();
        status = 1;
    };
    if (options.historyPath) {
        try {
            history.emplace(HistoryBlockWriter::create(*options.historyPath), evolution.record(),
                            evolution.lifeValue(), evolution.state().random.state(), HistoryPacing{});
        } catch (const FileFailure& failure) {
            reportFileFailure(*options.historyPath, failure);
            return 1;
        }
    }
    ProgressDisplay display(!options.quiet && ::isatty(STDERR_FILENO), options.trials);
    std::int64_t acceptancesSeen = 0;
    const BatchStop stop = runBatch(evolution, options.trials, interruptRequested,
                                    [&](const BatchEvolution& e) {
                                        display.trialDone(e);
                                        if (!history) return;
                                        const bool accepted = e.acceptances() != acceptancesSeen;
                                        acceptancesSeen = e.acceptances();
                                        try {
                                            history->trialFinished(e.trialsDone(), accepted, e.record(),
                                                                   e.state());
                                        } catch (const FileFailure& failure) {
                                            historyFailed(failure);
                                        }
                                    });
    display.finish();
    if (history) {
        try {
            const HistoryMoment end = momentOf(evolution.trialsDone(), evolution.state());
            history->finish(evolution.record(), &end);
        } catch (const FileFailure& failure) {
            historyFailed(failure);
        }
    }

    if (stop == BatchStop::recordFailed) {
        reportFileFailure(*options.recordPath, *evolution.recordFailure());
        status = 1;
    } else if (log.isOpen()) {
        try {
            log.closeRecordLog();
        } catch (const FileFailure& failure) {
            reportFileFailure(*options.recordPath, failure);
            status = 1;
        }
    }
    if (options.saveName) {
        const std::string fileName = savedGeneFileName(*options.saveName);
        try {
            const GeneRecord& final = evolution.record();
            writeGeneFileKeepingReplaced(fileName, final.birthGeneration, final.geneName, final.dna,
                                         replacedFolderFromEnvironment());
        } catch (const FileFailure& failure) {
            reportFileFailure(fileName, failure);
            status = 1;
        }
    }
    if (stop == BatchStop::counterExhausted) {
        std::fputs(
            "codon-garden evolve: the generation counter has reached its largest value; "
            "no further trial can be numbered\n",
            stderr);
    }
    std::printf("%s\n", summaryLine(evolution).c_str());
    // A summary that cannot be written (a reader gone away) fails the command on its way out.
    // A run ended by a signal says which, whether it had a count or not.
    if (status == 0 && stop == BatchStop::stopRequested) status = breakExitStatus();
    return status;
}

}  // namespace codon
