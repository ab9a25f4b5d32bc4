// Counts, output names and the CLI11 reading of every command's arguments, with the program's
// own messages in place of the library's.
#include "app/command_arguments.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>
#include <memory>
#include <set>
#include <sstream>

#include <CLI/CLI.hpp>

#include "app/help_columns.h"
#include "app/nearest_name.h"

namespace codon {

namespace {

// As GNU programs end their help: where a user reports what went wrong.
constexpr const char* bugReportLine = "Report bugs at: " CODON_BUG_URL "\n";

// The help of one command: its own usage lines first, then what it does, then the options in
// the GNU layout ("  -o, --output FILE   text"), then what follows them.
class HelpLayout : public CLI::Formatter {
public:
    // The width is the column where option texts begin, counted from the left edge, names and
    // indent included.
    explicit HelpLayout(std::string usage) : usage_(std::move(usage)) { column_width(26); }

    std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const override {
        std::ostringstream out;
        out << usage_;
        const std::string description = app->get_description();
        if (!description.empty()) {
            out << '\n' << description;
            if (description.back() != '\n') out << '\n';
        }
        const auto options = app->get_options([](const CLI::Option* option) {
            return option->nonpositional() && !option->get_group().empty();
        });
        if (!options.empty()) {
            out << "\nOptions:\n";
            for (const CLI::Option* option : options) out << make_option(option, false);
        }
        const std::string footer = app->get_footer();
        if (!footer.empty()) out << '\n' << footer;
        out << '\n' << bugReportLine;
        return out.str();
    }

    // One option: its names at the left, its text wrapped to 79 columns beside them.
    std::string make_option(const CLI::Option* option, bool positional) const override {
        std::string line = "  " + make_option_name(option, positional) + make_option_opts(option);
        std::string out;
        // At least two blanks must part names and text. With a width of 26, names filling 24
        // columns keep their text beside them; at 25 they take a line of their own and the text
        // starts below.
        if (line.size() + 2 > column_width_) {
            out = line + "\n";
            line.clear();
        }
        line.resize(column_width_, ' ');
        // Reading word by word folds every run of blanks and line breaks in the description into
        // one space, so its own layout is lost.
        std::istringstream words(option->get_description());
        std::size_t used = line.size();
        bool first = true;
        for (std::string word; words >> word;) {
            // A word that is first on its line is placed even when it is too wide; otherwise an
            // overlong one would leave an empty line before it.
            if (!first && used + 1 + word.size() > maxWidth) {
                out += line + "\n";
                line.assign(column_width_, ' ');
                used = line.size();
                first = true;
            }
            if (!first) {
                line += ' ';
                ++used;
            }
            line += word;
            used += word.size();
            first = false;
        }
        return out + line + "\n";
    }

    std::string make_option_name(const CLI::Option* option, bool) const override {
        std::string names;
        for (const std::string& name : option->get_snames()) names += "-" + name + ", ";
        // Four blanks are as wide as "-o, ", which keeps the long names of all options in one
        // column.
        if (names.empty()) names = "    ";
        const auto& longNames = option->get_lnames();
        for (std::size_t i = 0; i < longNames.size(); ++i) {
            names += (i == 0 ? "--" : ", --") + longNames[i];
        }
        // Short names each bring a trailing ", ", which is left over when no long name follows:
        // "-q, " becomes "-q".
        if (!names.empty() && names.size() >= 2 && names.compare(names.size() - 2, 2, ", ") == 0) {
            names.resize(names.size() - 2);
        }
        return names;
    }

    std::string make_option_opts(const CLI::Option* option) const override {
        if (option->get_type_size() == 0) return {};
        const std::string type = option->get_type_name();
        if (type.empty()) return {};
        if (type.front() == '[') return type;  // an attached value: --record[=LOG]
        return " " + type;
    }

    const std::string& usage() const { return usage_; }

private:
    static constexpr std::size_t maxWidth = 79;
    // Printed as given, and usageHint appends its own sentence directly, so the text must end with
    // a line break.
    std::string usage_;
};

// Filled by addOptionalValueFlag and read by refuseAttachedValues; options are told apart by
// address, not by name.
std::set<const CLI::Option*>& optionalValueFlags() {
    static std::set<const CLI::Option*> flags;
    return flags;
}

// "--quiet=yes" is refused before CLI11 reads it, which would take "yes" for true; an attached
// value of a flag that accepts one must not be empty.
void refuseAttachedValues(const CLI::App& command, const Arguments& arguments) {
    for (const std::string& argument : arguments) {
        // After a bare "--" the rest are plain arguments, even those that look like options.
        if (argument == "--") return;
        if (argument.rfind("--", 0) != 0) continue;
        const auto equals = argument.find('=');
        if (equals == std::string::npos) continue;
        const std::string name = argument.substr(0, equals);
        const CLI::Option* option = command.get_option_no_throw(name);
        // An unknown name is passed over here so that parseArguments can report it with a
        // suggestion; an option that takes values is left to CLI11.
        if (option == nullptr || option->get_expected_max() > 0) continue;
        if (optionalValueFlags().count(option) == 0) throw UsageError(name + " takes no value");
        // In "--record=" the sign is at index 8 and the size is 9, so nothing follows it.
        if (equals + 1 == argument.size()) throw UsageError(name + "= needs a value");
    }
}

// The option name at the start of a CLI11 message such as "--trials: 1 required TEXT missing".
std::string optionInMessage(const std::string& message) {
    const auto colon = message.find(':');
    return colon == std::string::npos ? message : message.substr(0, colon);
}

// A long option shortened to a prefix of one option's name becomes that name, value and all:
// "--head" is "--headless", "--out=x" is "--output=x". A prefix of several names is refused with
// them all, and one of none is left for the reading to call unknown.
Arguments expandLongPrefixes(const CLI::App& command, const Arguments& arguments) {
    Arguments expanded;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        if (optionsEnded || argument.size() <= 2 || argument.rfind("--", 0) != 0) {
            optionsEnded = optionsEnded || argument == "--";
            expanded.push_back(argument);
            continue;
        }
        const auto equals = argument.find('=');
        const std::string typed = argument.substr(2, equals == std::string::npos ? std::string::npos
                                                                                 : equals - 2);
        std::vector<std::string> candidates;
        bool exact = false;
        for (const CLI::Option* option : command.get_options()) {
            for (const std::string& name : option->get_lnames()) {
                if (name == typed) exact = true;
                if (name.rfind(typed, 0) == 0) candidates.push_back(name);
            }
        }
        if (exact || candidates.empty()) {
            expanded.push_back(argument);
        } else if (candidates.size() == 1) {
            expanded.push_back("--" + candidates.front() +
                               (equals == std::string::npos ? std::string() : argument.substr(equals)));
        } else {
            std::string names;
            for (std::size_t i = 0; i < candidates.size(); ++i) {
                names += (i == 0                       ? ""
                          : i + 1 == candidates.size() ? " or "
                                                       : ", ") +
                         ("--" + candidates[i]);
            }
            throw UsageError("option --" + typed + " is ambiguous: it may be " + names);
        }
    }
    return expanded;
}

// Every name the command's options answer to, as typed: "--pace", "-n".
std::vector<std::string> optionNames(const CLI::App& command) {
    std::vector<std::string> names;
    for (const CLI::Option* option : command.get_options()) {
        for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
        for (const std::string& name : option->get_snames()) names.push_back("-" + name);
    }
    return names;
}

}  // namespace

std::string lowerCaseExtension(const std::string& name) {
    const auto dot = name.find_last_of('.');
    const auto slash = name.find_last_of('/');
    // A dot before the last slash belongs to a folder: "a.b/file" has its dot at 1 and its slash
    // at 3, hence no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string extension = name.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

void requireExtension(const std::string& name, std::string_view optionName,
                      std::initializer_list<std::string_view> extensions) {
    if (name == standardStream) return;
    const std::string extension = lowerCaseExtension(name);
    std::string allowed;
    for (std::string_view wanted : extensions) {
        if (extension == wanted) return;
        allowed += (allowed.empty() ? "" : " or ") + std::string(wanted);
    }
    throw UsageError(std::string(optionName) + " writes " + allowed + ": '" + name + "' must end in " +
                     allowed + ", or be - for standard output");
}

void describeCommand(CLI::App& command, std::string usage, std::string description, std::string footer) {
    command.formatter(std::make_shared<HelpLayout>(std::move(usage)));
    command.description(fitToColumns(description));
    command.footer(fitToColumns(footer));
    command.set_help_flag("-h,--help", "show this help and exit");
    command.set_version_flag("-V,--version", versionText(), "show the version and licences and exit");
    // Options are only ever given with their full or short names.
    command.allow_windows_style_options(false);
}

CLI::Option* addOptionalValueFlag(CLI::App& command, const std::string& name,
                                  const std::string& description) {
    // CLI11 reads the text in braces after a flag's name as the value of a bare occurrence, so
    // "--record" and "--record=LOG" can be told apart in the results.
    CLI::Option* flag = command.add_flag(name + "{" + std::string(bareFlagValue) + "}");
    flag->description(description);
    // Without this entry refuseAttachedValues would reject "--record=LOG" as a flag that takes no
    // value.
    optionalValueFlags().insert(flag);
    return flag;
}

std::vector<std::string> optionalFlagValues(const CLI::Option& flag) { return flag.results(); }

ParseOutcome parseArguments(CLI::App& command, const Arguments& given) {
    const Arguments arguments = expandLongPrefixes(command, given);
    refuseAttachedValues(command, arguments);
    // CLI11 takes its arguments last first.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        command.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        return ParseOutcome::help;
    } catch (const CLI::CallForAllHelp&) {
        return ParseOutcome::help;
    } catch (const CLI::CallForVersion&) {
        return ParseOutcome::version;
    } catch (const CLI::ExtrasError&) {
        const auto extras = command.remaining();
        const std::string first = extras.empty() ? std::string() : extras.front();
        if (!first.empty() && first.front() == '-' && first != "-") {
            const std::string typed = first.substr(0, first.find('='));
            throw UsageError("unknown option " + typed + didYouMean(typed, optionNames(command)));
        }
        throw UsageError("unexpected argument '" + first + "'");
    } catch (const CLI::ArgumentMismatch& error) {
        const std::string name = optionInMessage(error.what());
        if (std::string(error.what()).find("missing") != std::string::npos) {
            throw UsageError(name + " needs a value");
        }
        throw UsageError(name + " takes no value");
    } catch (const CLI::ParseError& error) {
        throw UsageError(error.what());
    }
    return ParseOutcome::run;
}

// Climbs to the root first and adds names on the way back, giving "codon-garden render" for a
// sub-command.
std::string commandPath(const CLI::App& command) {
    const CLI::App* parent = command.get_parent();
    if (parent == nullptr) return command.get_name();
    return commandPath(*parent) + " " + command.get_name();
}

std::string helpText(const CLI::App& command) { return command.help(); }

std::string usageHint(const CLI::App& command) {
    // The cast gives null for a command that never went through describeCommand; the hint is then
    // just the pointer to --help.
    const auto layout = std::dynamic_pointer_cast<HelpLayout>(command.get_formatter());
    const std::string usage = layout ? layout->usage() : std::string();
    return usage + "Run '" + commandPath(command) + " --help' for more.\n";
}

std::string versionText() {
    // The lines GNU programs print: name and version, copyright, licence, and the warranty.
    return "codon-garden " CODON_VERSION
           "\n"
           "Copyright (C) 2026 the Codon Garden developers.\n"
           "License: MIT License <https://opensource.org/licenses/MIT>; see LICENSE.\n"
           "Built-in screen font: glyphs of GNU Unifont, (C) 1998-2019 Roman Czyborra,\n"
           "Paul Hardy and others, License GPLv2+; see UNIFONT-NOTICE.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

std::optional<int> readCommandLine(CLI::App& command, const Arguments& arguments,
                                   const std::function<void()>& readOptions,
                                   const std::function<void()>& explainRefusal) {
    try {
        ParseOutcome outcome = ParseOutcome::run;
        try {
            outcome = parseArguments(command, arguments);
        } catch (const UsageError&) {
            if (explainRefusal) explainRefusal();
            throw;
        }
        if (outcome != ParseOutcome::run) {
            std::fputs((outcome == ParseOutcome::help ? helpText(command) : versionText()).c_str(), stdout);
            return 0;
        }
        readOptions();
    } catch (const UsageError& error) {
        std::fprintf(stderr, "%s: %s\n%s", commandPath(command).c_str(), error.what(),
                     usageHint(command).c_str());
        return 2;
    }
    return std::nullopt;
}

}  // namespace codon
