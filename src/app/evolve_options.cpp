// Reading the options of `codon-garden evolve`.
#include "app/evolve_options.h"

#include <limits>

#include "app/command_arguments.h"
#include "genefile/record_log.h"

namespace codon {

EvolveOptions parseEvolveOptions(const std::vector<std::string>& arguments) {
    EvolveOptions options;
    bool haveFile = false;
    ArgumentReader reader(arguments);
    while (auto token = reader.next()) {
        if (!token->isOption) {
            if (haveFile) throw UsageError("only one gene file can be evolved: '" + token->name + "'");
            options.geneFile = token->name;
            haveFile = true;
        } else if (token->name == "--help" || token->name == "-h") {
            refuseValue(*token);
            options.help = true;
        } else if (token->name == "--trials") {
            options.trials = parseCount(reader.valueOf(*token), "--trials", 0,
                                        std::numeric_limits<std::int64_t>::max());
        } else if (token->name == "--record") {
            if (token->inlineValue) {
                if (token->inlineValue->empty()) throw UsageError("--record= needs a log name");
                options.recordPath = *token->inlineValue;
            } else if (haveFile && reader.operandFollows()) {
                options.recordPath = reader.valueOf(*token);
            } else {
                options.recordPath = recordLogFileName;
            }
        } else if (token->name == "--save") {
            const std::string name = reader.valueOf(*token);
            if (name.empty()) throw UsageError("--save needs a name");
            options.saveName = name;
        } else if (token->name == "--random-state") {
            options.randomState = static_cast<std::uint32_t>(
                parseCount(reader.valueOf(*token), "--random-state", 0, 0xFFFFFF));
        } else if (token->name == "--quiet" || token->name == "-q") {
            refuseValue(*token);
            options.quiet = true;
        } else {
            throw UsageError("unknown option " + token->name);
        }
    }
    if (!haveFile && !options.help) throw UsageError("evolve needs a gene file");
    return options;
}

std::string savedGeneFileName(const std::string& saveName) {
    const auto slash = saveName.find_last_of('/');
    const auto lastComponent = slash == std::string::npos ? 0 : slash + 1;
    if (saveName.find('.', lastComponent) != std::string::npos) return saveName;
    return saveName + ".DNA";
}

const char* evolveUsage() {
    return "Usage: codon-garden evolve FILE [--trials N] [--record [LOG]] [--save NAME] [--quiet]\n"
           "                           [--random-state S]\n"
           "\n"
           "Evolves the gene in FILE without a screen: the same mutations, acceptances and\n"
           "numbers as the interactive program makes from start-up.\n"
           "\n"
           "  --trials N      stop after N trials (without it: until Ctrl+C)\n"
           "  --record [LOG]  write a record log of every acceptance from trial 1\n"
           "                  (default KIROKU.DAT in the current folder). The next argument\n"
           "                  is LOG only when it comes after FILE and does not begin with\n"
           "                  '-'; --record=LOG always names the log.\n"
           "  --save NAME     write the final gene to NAME.DNA (NAME as given when it\n"
           "                  already has an extension), MOM= the loaded gene's name\n"
           "  --random-state S  start the generator from state S (0 to 16777215) instead of\n"
           "                  the program's start state: with the state kept for an individual\n"
           "                  of a run's history, its trials run again as they did in the run\n"
           "  --quiet         no progress line on standard error\n"
           "  --help          this text\n"
           "\n"
           "The gene name is FILE's name without its folder, upper-cased, up to its first '.'.\n"
           "Ctrl+C (SIGINT), SIGTERM, SIGHUP or SIGQUIT stops at the end of the current trial\n"
           "with the log closed, the gene saved and the summary printed. Exit status: 0 when\n"
           "done; 128 + the signal's number when a signal stopped it (130 for Ctrl+C); 1 when a\n"
           "file or standard output cannot be written or a file cannot be read; 2 for a\n"
           "malformed option or count.\n";
}

}  // namespace codon
