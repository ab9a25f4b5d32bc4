// The sub-commands by name, one list for dispatching them and for telling them from gene names.
#include "app/commands.h"

#include <algorithm>

namespace codon {

namespace {

// Pairs each sub-command's name with the function that runs it in one constant table; the lookup
// and the list of names both read it, so a new row reaches both.
struct Command {
    const char* name;
    CommandRunner run;
};

constexpr Command commands[] = {
    {"score", runScoreCommand},     {"evolve", runEvolveCommand}, {"search", runSearchCommand},
    {"render", runRenderCommand},   {"plot", runPlotCommand},     {"extract", runExtractCommand},
    {"history", runHistoryCommand},
};

}  // namespace

CommandRunner findCommand(std::string_view name) {
    const auto found = std::find_if(std::begin(commands), std::end(commands),
                                    [name](const Command& command) { return command.name == name; });
    // The match is exact, upper and lower case included; null tells the caller that the word names
    // no sub-command.
    return found == std::end(commands) ? nullptr : found->run;
}

const std::vector<std::string>& commandNames() {
    // Built once, on the first call, so the returned reference stays valid between calls.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const Command& command : commands) all.emplace_back(command.name);
        return all;
    }();
    return names;
}

}  // namespace codon
