// Reading the options of `codon-garden evolve`.
#include "app/evolve_options.h"

#include <limits>

#include <CLI/CLI.hpp>

#include "app/command_arguments.h"
#include "genefile/record_log.h"

namespace codon {

namespace {

// Turns the words after `evolve` into an EvolveOptions in two steps: CLI11 stores raw strings and
// the order in which the options came, then read() checks and converts them. Both entry points
// build a fresh EvolveCommandLine, parse into it and only then call read(), which depends on the
// option counts and the parse order. They differ in how a mistake comes out: parseEvolveOptions
// lets UsageError through, while readEvolveCommandLine runs read() inside readCommandLine and
// returns the status that gives.
const char* const evolveUsageLines =
    "Usage: codon-garden evolve FILE [-n N] [--record[=LOG]] [--save NAME] [-q]\n"
    "                           [--random-state S] [--history HISTORY]\n";

const char* const evolveDescription =
    "Evolves the gene in FILE without a screen: the same mutations, acceptances and\n"
    "numbers as the interactive program makes from start-up.\n";

const char* const evolveFooter =
    "--record writes KIROKU.DAT in the current folder unless LOG is given. The argument\n"
    "after --record is LOG only when it comes after FILE and does not begin with '-';\n"
    "--record=LOG always names the log.\n"
    "\n"
    "The gene name is FILE's name without its folder, upper-cased, up to its first '.'.\n"
    "Ctrl+C (SIGINT), SIGTERM, SIGHUP or SIGQUIT stops at the end of the current trial\n"
    "with the log closed, the gene saved and the summary printed. Exit status: 0 when\n"
    "done; 128 + the signal's number when a signal stopped it (130 for Ctrl+C); 1 when a\n"
    "file or standard output cannot be written or a file cannot be read; 2 for a\n"
    "malformed option or count.\n";

// Numbers stay text here so that read() can apply its own ranges to them. `files` takes every
// operand, also one that turns out to name the log.
struct EvolveArguments {
    std::vector<std::string> files;
    std::string trials;
    std::string saveName;
    std::string randomState;
    std::string historyPath;
};

// Declares the options on the command; what they hold is read by finishEvolveOptions.
struct EvolveCommandLine {
    CLI::App command{"", "codon-garden evolve"};
    // The options are bound to these strings by reference, so the object must stay where it was
    // built until read() has run.
    EvolveArguments given;
    // These pointers belong to `command`. read() uses them to ask whether an option was given and
    // to recognise it in the parse order.
    CLI::Option* filesOption = nullptr;
    CLI::Option* trialsOption = nullptr;
    CLI::Option* recordOption = nullptr;
    CLI::Option* saveOption = nullptr;
    CLI::Option* quietOption = nullptr;
    CLI::Option* randomStateOption = nullptr;
    CLI::Option* historyOption = nullptr;

    EvolveCommandLine() {
        describeCommand(command, evolveUsageLines, evolveDescription, evolveFooter);
        filesOption = command.add_option("FILE", given.files, "the DNA file to evolve");
        trialsOption = command
                           .add_option("-n,--trials", given.trials,
                                       "stop after N trials (without it: until Ctrl+C)")
                           ->type_name("N");
        // A separate word after --record is parsed as one more FILE operand; read() decides later
        // whether it was meant as the log.
        recordOption = addOptionalValueFlag(command, "--record",
                                            "write a record log of every acceptance from trial 1");
        recordOption->type_name("[=LOG]");
        saveOption = command
                         .add_option("--save", given.saveName,
                                     "write the final gene to NAME.DNA (NAME as given when it "
                                     "already has an extension), MOM= the loaded gene's name")
                         ->type_name("NAME");
        quietOption = command.add_flag("-q,--quiet")->description("no progress line on standard error");
        randomStateOption =
            command
                .add_option("--random-state", given.randomState,
                            "start the generator from state S (0 to 16777215) instead of the "
                            "program's start state: with the state kept for an individual of a "
                            "run's history, its trials run again as they did in the run; S may "
                            "also be a gene file written by Save as, whose RND= line holds it")
                ->type_name("S|FILE");
        historyOption = command
                            .add_option("--history", given.historyPath,
                                        "keep the run's history in HISTORY, from which `codon-garden "
                                        "history` rebuilds any individual and exports record logs")
                            ->type_name("HISTORY");
    }

    // What the options hold, once the arguments are read into them.
    EvolveOptions read() const;
};

}  // namespace

EvolveOptions EvolveCommandLine::read() const {
    EvolveOptions options;
    // The record log and the gene file are told apart by their order: a bare --record takes the
    // operand right after it as LOG only once FILE has been given.
    std::vector<std::string> files;
    // The two indexes advance with the parse order, since CLI11 keeps the values per option and
    // the order apart: the n-th FILE entry in `order` belongs to given.files[n].
    std::size_t fileIndex = 0;
    std::size_t recordIndex = 0;
    const auto recordValues = optionalFlagValues(*recordOption);
    const auto& order = command.parse_order();
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] == filesOption) {
            files.push_back(given.files.at(fileIndex++));
        } else if (order[i] == recordOption) {
            const std::string& value = recordValues.at(recordIndex++);
            if (value != bareFlagValue) {
                // When --record is repeated, the last one decides the path.
                options.recordPath = value;
            } else if (!files.empty() && i + 1 < order.size() && order[i + 1] == filesOption) {
                // For `GENE.DNA --record RUN.LOG` the order is FILE, record, FILE. At i = 1 one
                // file is known and order[2] is an operand, so given.files[1], RUN.LOG, becomes
                // the log and `files` still holds GENE.DNA alone.
                options.recordPath = given.files.at(fileIndex++);
                // Steps over the operand just taken; visiting it again would ask given.files for
                // an entry too many.
                ++i;
            } else {
                // Also reached for `--record GENE.DNA`: no FILE has come before it, so the word
                // stays the gene and the log gets the default name.
                options.recordPath = recordLogFileName;
            }
        }
    }
    // Checked after the loop, when an operand taken as the log no longer counts as a gene file.
    if (files.size() > 1) throw UsageError("only one gene file can be evolved: '" + files[1] + "'");
    if (files.empty()) throw UsageError("evolve needs a gene file");
    options.geneFile = files.front();
    // Without the option `trials` stays empty, which means no limit; that is not the same as `-n
    // 0`, a limit of no trials.
    if (trialsOption->count() > 0) {
        options.trials = parseCount(given.trials, "--trials", 0, std::numeric_limits<std::int64_t>::max());
    }
    if (saveOption->count() > 0) {
        // An empty name would otherwise be completed to a file called `.DNA`.
        if (given.saveName.empty()) throw UsageError("--save needs a name");
        options.saveName = given.saveName;
    }
    if (randomStateOption->count() > 0) {
        const std::string& state = given.randomState;
        // Digits are a state; anything else names the file that holds one.
        const bool number = !state.empty() && state.find_first_not_of("0123456789") == std::string::npos;
        // `4711` is a state, while `0x10` and an empty value go to the file branch. A file whose
        // name is all digits can still be reached as `./4711`.
        if (number) {
            // The range is checked before the cast, so the narrowing to 32 bits loses nothing.
            options.randomState = static_cast<std::uint32_t>(
                parseCount(state, "--random-state", 0, 0xFFFFFF));
        } else {
            options.randomStateFile = state;
        }
    }
    if (historyOption->count() > 0) {
        if (given.historyPath.empty()) throw UsageError("--history needs a file name");
        options.historyPath = given.historyPath;
    }
    options.quiet = quietOption->count() > 0;
    return options;
}

std::string savedGeneFileName(const std::string& saveName) {
    const auto slash = saveName.find_last_of('/');
    // Searching only after the last slash keeps a dot in a folder's name from counting:
    // `runs.old/GENE` becomes `runs.old/GENE.DNA`, while `runs/GENE.TXT` is left alone.
    const auto lastComponent = slash == std::string::npos ? 0 : slash + 1;
    if (saveName.find('.', lastComponent) != std::string::npos) return saveName;
    return saveName + ".DNA";
}

EvolveOptions parseEvolveOptions(const std::vector<std::string>& arguments) {
    EvolveCommandLine line;
    parseArguments(line.command, arguments);
    return line.read();
}

std::optional<int> readEvolveCommandLine(const std::vector<std::string>& arguments,
                                         EvolveOptions& options) {
    EvolveCommandLine line;
    // The assignment happens only once read() has returned, so a mistake it throws leaves the
    // caller's options as they were.
    return readCommandLine(line.command, arguments, [&] { options = line.read(); });
}

}  // namespace codon
