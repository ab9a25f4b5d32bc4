// The command line shared by every command: usage mistakes, counts, output names, and the
// reading of arguments through CLI11 with the program's own messages and help layout.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/shared/option_values.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace codon {

using Arguments = std::vector<std::string>;

// The name that stands for standard output (or standard input, where a command reads).
inline constexpr std::string_view standardStream = "-";

// The extension of a file name's last component, lower-cased with its dot (".png"), or empty.
std::string lowerCaseExtension(const std::string& name);

// Refuses an output name whose extension is not one of those given (lower case, with the dot),
// so that a name never promises a format that is not written. "-" passes.
void requireExtension(const std::string& name, std::string_view optionName,
                      std::initializer_list<std::string_view> extensions);

// Gives a command its help: the usage lines (each "codon-garden ..."), a paragraph on what it
// does, and text after the option list. Every command's help is laid out the same way.
void describeCommand(CLI::App& command, std::string usage, std::string description,
                     std::string footer = {});

// A flag whose value, when there is one, is attached: "--record" or "--record=LOG". A value in
// the next argument is left to the command, which alone knows where it may stand.
CLI::Option* addOptionalValueFlag(CLI::App& command, const std::string& name,
                                  const std::string& description);
// The values of such a flag in the order given; a bare occurrence is bareFlagValue.
std::vector<std::string> optionalFlagValues(const CLI::Option& flag);
inline constexpr std::string_view bareFlagValue = "\x1f";

enum class ParseOutcome { run, help, version };

// Reads the arguments (after the command's name) into the options declared on the command and
// its sub-commands. -h/--help and -V/--version anywhere end the reading. Every mistake is a
// UsageError in the program's words ("unknown option --x", "--trials needs a value").
ParseOutcome parseArguments(CLI::App& command, const Arguments& arguments);

// "codon-garden" or "codon-garden render": the command as a user types it.
std::string commandPath(const CLI::App& command);

// The whole help text of the command.
std::string helpText(const CLI::App& command);

// The command's usage lines and a pointer to its help, for the message after a mistake.
std::string usageHint(const CLI::App& command);

// What -V/--version prints: the version, the licence and the font's notice in one line each.
std::string versionText();

// Prints the help or the version text on standard output when the reading ended with -h or -V;
// false when the command is to run.
bool printedHelpOrVersion(ParseOutcome outcome, const CLI::App& command);

}  // namespace codon
