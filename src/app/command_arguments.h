// The command line shared by every command: usage mistakes, counts, output names, and the
// reading of arguments through CLI11 with the program's own messages and help layout.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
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
// its sub-commands. -h/--help and -V/--version anywhere end the reading. A long option may be
// shortened to any prefix that only one of the command's options begins with (--head is
// --headless), as GNU programs allow. Every mistake is a UsageError in the program's words
// ("unknown option --x", "--trials needs a value", "--re is ambiguous").
ParseOutcome parseArguments(CLI::App& command, const Arguments& arguments);

// A command's whole command line, read once for every command: the arguments into its options
// (parseArguments), then what they hold through readOptions, which throws UsageError for what it
// refuses. Returns the status the command ends with when it is done: 0 after its help or version
// on standard output, 2 after a mistake, said on standard error as "codon-garden render: MESSAGE"
// with the usage and a pointer to the help. None when the command is to run. When the arguments
// themselves are refused, explainRefusal may throw a UsageError that says better what went wrong
// (a mistyped command before the options it does not know), reported in its place.
std::optional<int> readCommandLine(CLI::App& command, const Arguments& arguments,
                                   const std::function<void()>& readOptions,
                                   const std::function<void()>& explainRefusal = {});

// "codon-garden" or "codon-garden render": the command as a user types it.
std::string commandPath(const CLI::App& command);

// The whole help text of the command.
std::string helpText(const CLI::App& command);

// The command's usage lines and a pointer to its help, for the message after a mistake.
std::string usageHint(const CLI::App& command);

// What -V/--version prints: the version, the licence and the font's notice in one line each.
std::string versionText();


}  // namespace codon
