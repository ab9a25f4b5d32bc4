// codon-garden history: what a run's history file tells, and a range of its individuals written
// as the record log that recording over them would have written.
#include <cinttypes>
#include <cmath>
#include <filesystem>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/command_arguments.h"
#include "app/commands.h"
#include "app/output_file.h"
#include "batch/history_replay.h"
#include "genefile/file_failure.h"
#include "lineage/history_file.h"
#include "machine/charset.h"

namespace codon {

namespace {

const char* const historyUsageLines =
    "Usage: codon-garden history HISTORY\n"
    "       codon-garden history export HISTORY [--from A] [--to B] -o LOG\n";

const char* const historyDescription =
    "Prints what the history file HISTORY (written by `evolve --history`) tells: the\n"
    "loaded gene, the trials and individuals, the life values, and the run's changes.\n"
    "`history export` writes individuals A to B (1 the first after the loaded gene; by\n"
    "default all of them) as the record log that recording over them writes, byte for\n"
    "byte: the trials are run again from the checkpoint before A.\n";

const char* const historyFooter =
    "Exit status 1 when the file is not a whole history, an individual is not in it or a\n"
    "file cannot be written, 2 for a malformed command line.\n";

// Ties the options to the strings and vectors beside them: CLI11 keeps references to these members
// and fills them while parsing, so the object must stay in place and outlive the parse. The
// numbers are taken as text and checked later by parseCount, and the option pointers, owned by the
// command, tell whether an option was given at all.
struct HistoryCommandLine {
    CLI::App command{"", "codon-garden history"};
    CLI::App* exportCommand = nullptr;
    std::vector<std::string> files;
    std::vector<std::string> exportFiles;
    std::string from, to, output;
    CLI::Option* fromOption = nullptr;
    CLI::Option* toOption = nullptr;

    HistoryCommandLine() {
        describeCommand(command, historyUsageLines, historyDescription, historyFooter);
        command.add_option("HISTORY", files, "the history file");
        exportCommand = command.add_subcommand("export", "write individuals A to B as a record log");
        // A list of its own, apart from files, so that a name written before the word export can
        // be told from one written after it. Both are lists so that a second name reaches oneFile,
        // which names it in its message.
        exportCommand->add_option("HISTORY", exportFiles, "the history file");
        fromOption =
            exportCommand->add_option("--from", from, "the first individual (default 1)")->type_name("A");
        toOption =
            exportCommand->add_option("--to", to, "the last individual (default the last)")->type_name("B");
        // Not marked as required here; runHistoryCommand refuses an empty name itself, which
        // covers both a missing -o and -o "".
        exportCommand->add_option("-o,--output", output, "the record log to write")->type_name("LOG");
    }
};

// The single name in files, or a UsageError. An empty name counts as none given, and with several
// names the second one is reported.
std::string oneFile(const std::vector<std::string>& files) {
    if (files.size() > 1) throw UsageError("only one history file can be read: '" + files[1] + "'");
    if (files.empty() || files.front().empty()) throw UsageError("history needs a history file");
    return files.front();
}

const char* changeName(HistoryRunChange::Kind kind) {
    switch (kind) {
    case HistoryRunChange::Kind::replay:
        return "branch (replay)";
    case HistoryRunChange::Kind::newFuture:
        return "branch (new future)";
    case HistoryRunChange::Kind::saved:
        return "saved";
    case HistoryRunChange::Kind::recordingStarted:
        return "recording started";
    case HistoryRunChange::Kind::recordingStopped:
        return "recording stopped";
    case HistoryRunChange::Kind::picked:
        return "picked by hand";
    }
    // Reached only by a kind that no case above names.
    return "change";
}

// Needs at least one checkpoint, since the last one is read without a check, and a count of at
// least one individual, since the last number is an unsigned count minus 1: 11 individuals are
// numbered 0 to 10.
void printSummary(const HistoryFile& history) {
    const HistoryStart& start = history.start();
    std::printf("gene         %s (parent %s), born at generation %" PRId32 ", life %.0f, length %zu\n",
                shiftJisToUtf8(start.geneName).c_str(), shiftJisToUtf8(start.parentName).c_str(),
                start.birthGeneration, static_cast<double>(start.lifeValue), start.dna.size());
    std::printf("trials       %" PRId64 "\n", history.trials());
    std::printf("individuals  %" PRIu64 " (0 the loaded gene to %" PRIu64 ")\n", history.individuals(),
                history.individuals() - 1);
    // Starting from the loaded gene's value gives a run without samples a range too.
    float lowest = start.lifeValue, highest = start.lifeValue;
    std::size_t rises = 0;
    for (const HistorySample& sample : history.samples()) {
        lowest = std::min(lowest, sample.lifeValue);
        highest = std::max(highest, sample.lifeValue);
        if (sample.rose) ++rises;
    }
    // The last checkpoint's value also widens the range, so the value printed as the end always
    // lies inside it. It does not count as a rise; only samples do.
    const HistoryCheckpoint& last = history.checkpoints().back();
    highest = std::max(highest, last.lifeValue);
    lowest = std::min(lowest, last.lifeValue);
    std::printf("life value   %.0f to %.0f, rising %zu times; at the end %.0f, length %s\n",
                static_cast<double>(lowest), static_cast<double>(highest), rises,
                static_cast<double>(last.lifeValue),
                std::to_string(history.checkpointDna(history.checkpoints().size() - 1).size()).c_str());
    std::size_t branches = 0, picks = 0;
    for (const HistoryRunChange& change : history.runChanges()) {
        if (change.kind == HistoryRunChange::Kind::replay ||
            change.kind == HistoryRunChange::Kind::newFuture)
            ++branches;
        if (change.kind == HistoryRunChange::Kind::picked) ++picks;
    }
    std::printf("branches     %zu\npicks        %zu\n", branches, picks);
    for (const HistoryRunChange& change : history.runChanges()) {
        // An empty name drops its comma as well: a save named X at trial 120 reads "trial 120:
        // saved, individual 7, X", and without a name the line ends after the 7.
        std::printf("  trial %" PRId64 ": %s, individual %" PRIu64 "%s%s\n", change.trial,
                    changeName(change.kind), change.individual, change.name.empty() ? "" : ", ",
                    shiftJisToUtf8(change.name).c_str());
    }
    std::printf("file         %" PRIu64 " bytes, %zu checkpoints", history.fileBytes(),
                history.checkpoints().size());
    if (history.wholeBytes() != history.fileBytes()) {
        // With 1000 bytes in the file and 960 of them whole, this reports the last 40.
        std::printf("; the last %" PRIu64
                    " bytes are a block the run did not finish writing (it was killed), "
                    "left out",
                    history.fileBytes() - history.wholeBytes());
    }
    std::printf("\n");
}

}  // namespace

// Checks the command line first, then opens the history and either prints its summary or exports a
// range. Returns 0 on success, 1 when the work fails, or the status readCommandLine hands back
// when it ends the command early.
int runHistoryCommand(const Arguments& arguments) {
    HistoryCommandLine line;
    std::string file;
    std::uint64_t from = 1;
    std::optional<std::uint64_t> to;
    bool exporting = false;
    // Handed to readCommandLine, so its UsageErrors are thrown before the try block below and are
    // not among the failures caught there.
    const auto readOptions = [&] {
        exporting = line.exportCommand->parsed();
        if (exporting) {
            // "history A export B" leaves A in files and is refused, rather than A being silently
            // ignored.
            if (!line.files.empty()) throw UsageError("give the history file after export");
            file = oneFile(line.exportFiles);
            const std::int64_t largest = std::numeric_limits<std::int64_t>::max();
            // The lower bound of 1 keeps out the loaded gene, which is individual 0, and makes the
            // cast to unsigned lossless.
            if (line.fromOption->count() > 0)
                from = static_cast<std::uint64_t>(parseCount(line.from, "--from", 1, largest));
            if (line.toOption->count() > 0)
                to = static_cast<std::uint64_t>(parseCount(line.to, "--to", 1, largest));
            // Without --from this compares with 1. "--from 5 --to 5" passes and asks for one
            // individual; "--from 8 --to 5" is refused. Without --to the end is settled only once
            // the history is open.
            if (to && *to < from) throw UsageError("--to must not be before --from");
            if (line.output.empty()) throw UsageError("history export needs -o LOG");
        } else {
            file = oneFile(line.files);
        }
    };
    if (const std::optional<int> done = readCommandLine(line.command, arguments, readOptions)) return *done;
    try {
        const HistoryFile history(file);
        if (!exporting) {
            printSummary(history);
            return 0;
        }
        // Must come before the export, which would otherwise write over the history it is reading.
        if (const std::optional<std::string> clash = outputReplacesInput(line.output, file, "history")) {
            std::fprintf(stderr, "codon-garden history: %s\n", clash->c_str());
            return 1;
        }
        // The count includes the loaded gene, so 1 means there is nothing to export; the default
        // end would be 0, before the default start of 1.
        if (history.individuals() < 2) {
            std::fprintf(stderr,
                         "codon-garden history: %s: the run accepted no individual after the loaded gene\n",
                         file.c_str());
            return 1;
        }
        // With 11 individuals and no --to, the range ends at 10.
        exportRecordLog(history, from, to.value_or(history.individuals() - 1), line.output);
        return 0;
    } catch (const HistoryFileError& error) {
        std::fprintf(stderr, "codon-garden history: %s\n", error.what());
    } catch (const HistoryReplayMismatch& error) {
        std::fprintf(stderr, "codon-garden history: %s\n", error.what());
    } catch (const std::out_of_range& error) {
        // Named with the history file, while the two handlers below name the output.
        std::fprintf(stderr, "codon-garden history: %s: %s\n", file.c_str(), error.what());
    } catch (const FileFailure& failure) {
        std::fprintf(stderr, "codon-garden history: %s: %s\n", line.output.c_str(), failure.what());
    } catch (const std::filesystem::filesystem_error& error) {
        // Only the code's message is printed, because what() may repeat the paths beside the name
        // already given.
        std::fprintf(stderr, "codon-garden history: %s: %s\n", line.output.c_str(),
                     error.code().message().c_str());
    }
    // The handlers above only print, so each failure they catch ends here with status 1.
    return 1;
}

}  // namespace codon
