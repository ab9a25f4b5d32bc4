// codon-garden extract: one individual of a record log, chosen by its birth generation, written
// as a gene file that evolves on from it.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/command_arguments.h"
#include "app/commands.h"
#include "app/evolve_options.h"
#include "app/output_file.h"
#include "genefile/dna_file.h"
#include "genefile/replaced_files.h"
#include "genefile/file_failure.h"
#include "machine/interrupt.h"
#include "genefile/record_log_reader.h"
#include "batch/history_replay.h"
#include "lineage/history_blocks.h"
#include "lineage/history_file.h"

namespace codon {

namespace {

// Finds the individual born at one generation and writes it as a gene file. runExtractCommand
// reads the command line, refuses an output that would replace the input, then takes one of two
// ways by the kind of input: a history goes to extractFromHistory, which rebuilds the individual,
// and a record log is streamed through a callback. Both ways settle on the last match before they
// write, and complete the output name with savedGeneFileName. Only a history supplies a generator
// state to write along with the gene.
const char* const extractUsageLines = "Usage: codon-garden extract LOG --generation N -o NAME.DNA\n";

const char* const extractDescription =
    "Writes the individual of the record log LOG born at generation N as a gene file:\n"
    "AGE=N, MOM= the gene name of the log's first header line, DNA= its DNA. NAME gets\n"
    "\".DNA\" when it has no extension. When a run branched back, a generation can stand in\n"
    "the log more than once; the last of them is written and a note says so. LOG may\n"
    "be a history file (evolve --history, or the program's --history): the individual\n"
    "is rebuilt from it, and the gene file also gets its generator state (RND=).\n";

const char* const extractFooter =
    "Exit status 1 when the log holds no individual of that generation or a file cannot be\n"
    "read or written, 2 for a malformed command line.\n";

struct ExtractOptions {
    std::string log;
    // Both ways of extracting dereference this without a check; that holds because
    // ExtractCommandLine::options() throws before it can return without a generation.
    std::optional<std::int32_t> generation;
    std::string output;
};

// The whole text must be consumed and fit: `12x`, `+12` and ` 12` are refused, and so is
// 2147483648, one above the largest value. A minus sign is accepted, since the type is signed.
std::int32_t parseGeneration(const std::string& text) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        throw UsageError("--generation needs a whole 32-bit number, not '" + text + "'");
    }
    return value;
}

// Holds the raw strings that the options write into by reference, so it must outlive the parse and
// stay in place until options() has read them.
struct ExtractCommandLine {
    CLI::App command{"", "codon-garden extract"};
    // A list although one log is wanted, so that a second operand is collected and can be named in
    // the error.
    std::vector<std::string> logs;
    std::string generation, output;
    CLI::Option* generationOption = nullptr;

    ExtractCommandLine() {
        describeCommand(command, extractUsageLines, extractDescription, extractFooter);
        command.add_option("LOG", logs, "the record log or history file");
        generationOption = command
                               .add_option("--generation", generation,
                                           "the birth generation of the individual")
                               ->type_name("N");
        command.add_option("-o,--output", output, "the gene file to write")->type_name("NAME.DNA");
    }

    // Call only after the parse. Checks LOG, then the generation, then the output, and throws
    // UsageError for the first that is missing or wrong, so a result that is returned has all
    // three.
    ExtractOptions options() const {
        ExtractOptions options;
        if (logs.size() > 1) throw UsageError("only one record log can be read: '" + logs[1] + "'");
        if (logs.empty() || logs.front().empty()) throw UsageError("extract needs a record log");
        options.log = logs.front();
        // The count tells a missing option from an empty value; the latter goes on to
        // parseGeneration, which refuses it.
        if (generationOption->count() == 0) throw UsageError("extract needs --generation N");
        options.generation = parseGeneration(generation);
        // No count is needed here: a missing -o and an empty name both leave the string empty, and
        // both are refused.
        if (output.empty()) throw UsageError("extract needs -o NAME.DNA");
        options.output = output;
        return options;
    }
};

// The individual born at the generation, rebuilt from a history file's checkpoints.
int extractFromHistory(const ExtractOptions& options) {
    // Names the file being worked on, so that the handler below blames the right one: the history
    // at first, the gene file once writing begins.
    std::string failing = options.log;
    try {
        const HistoryFile history(options.log);
        const std::vector<RebuiltIndividual> born = individualsBornAt(history, *options.generation);
        if (born.empty()) {
            // The loaded gene is itself counted among the individuals, hence the minus one: a
            // count of 41 is reported as 40.
            std::fprintf(stderr,
                         "codon-garden extract: %s: no individual born at generation %d in the "
                         "history (it holds %llu individuals after the loaded gene)\n",
                         options.log.c_str(), static_cast<int>(*options.generation),
                         static_cast<unsigned long long>(history.individuals() - 1));
            return 1;
        }
        if (born.size() > 1) {
            std::fprintf(stderr,
                         "codon-garden extract: %zu individuals were born at generation %d (the "
                         "run branched back); writing the last\n",
                         born.size(), static_cast<int>(*options.generation));
        }
        // Refers into `born`, which must stay alive and unchanged until the file is written; the
        // check for an empty list above makes back() valid.
        const RebuiltIndividual& chosen = born.back();
        failing = savedGeneFileName(options.output);
        // The name passed is that of the gene the history started from, not one belonging to the
        // individual. The last argument hands over its generator state.
        writeGeneFileKeepingReplaced(failing, chosen.record.birthGeneration, history.start().geneName,
                                     chosen.record.dna, replacedFolderFromEnvironment(),
                                     chosen.randomState);
        return 0;
    } catch (const FileFailure& failure) {
        std::fprintf(stderr, "codon-garden extract: %s: %s\n", failing.c_str(), failure.what());
    } catch (const std::runtime_error& error) {
        // Only a FileFailure gets the name in `failing` put before it; other errors are printed
        // with their own text alone.
        std::fprintf(stderr, "codon-garden extract: %s\n", error.what());
    }
    return 1;
}

}  // namespace

int runExtractCommand(const Arguments& arguments) {
    ExtractCommandLine line;
    ExtractOptions options;
    if (const std::optional<int> done = readCommandLine(line.command, arguments,
                                                        [&] { options = line.options(); })) {
        return *done;
    }
    // Compares the completed name, not the one typed: with a log called RUN.DNA, `-o RUN` would
    // write to RUN.DNA. This has to come before either way of extracting, as both end by writing
    // that file.
    if (const std::optional<std::string> clash = outputReplacesInput(savedGeneFileName(options.output),
                                                                     options.log, "record log")) {
        std::fprintf(stderr, "codon-garden extract: %s\n", clash->c_str());
        return 1;
    }
    // The input itself decides, not an option, and it must do so before the file is read as a
    // record log.
    if (looksLikeHistoryFile(options.log)) return extractFromHistory(options);
    std::string failing = options.log;
    try {
        // Read as a stream, keeping only the individual wanted: a log of any length fits.
        std::optional<LoggedIndividual> chosen;
        // `found` tells whether the generation was ambiguous; `records` counts every individual
        // passed over, for the message when none matches.
        std::size_t found = 0;
        std::size_t records = 0;
        // The header comes back only when the whole log has been read; its gene name is needed for
        // the write below.
        const RecordLogHeader log = forEachLoggedIndividual(options.log,
                                                            [&](const LoggedIndividual& individual) {
                                                                ++records;
                                                                if (individual.birthGeneration !=
                                                                    *options.generation)
                                                                    return;
                                                                // Each match replaces the one before, so reading
                                                                // cannot stop at the first. If generation 120 stands
                                                                // in records 40 and 75, `found` ends at 2 and record
                                                                // 75 is kept.
                                                                chosen = individual;
                                                                ++found;
                                                            });
        // Returns before the output is touched, so a generation that is not there leaves an
        // existing file of that name alone.
        if (!chosen) {
            std::fprintf(stderr,
                         "codon-garden extract: %s: no individual born at generation %d in the "
                         "log (it holds %zu records)\n",
                         options.log.c_str(), static_cast<int>(*options.generation), records);
            return 1;
        }
        if (found > 1) {
            std::fprintf(stderr,
                         "codon-garden extract: %zu individuals were born at generation %d (the "
                         "run branched back); writing the last\n",
                         found, static_cast<int>(*options.generation));
        }
        // From here on a FileFailure concerns the gene file, no longer the log.
        failing = savedGeneFileName(options.output);
        writeGeneFileKeepingReplaced(failing, chosen->birthGeneration, log.geneName, chosen->dna,
                                     replacedFolderFromEnvironment());
        return 0;
    } catch (const FileFailure& failure) {
        std::fprintf(stderr, "codon-garden extract: %s: %s\n", failing.c_str(), failure.what());
    } catch (const RecordLogError& error) {
        std::fprintf(stderr, "codon-garden extract: %s\n", error.what());
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "codon-garden extract: %s\n", error.what());
    } catch (const RunInterrupted&) {
        // Stopped while the log was read: the output was not touched.
        return breakExitStatus();
    }
    return 1;
}

}  // namespace codon
