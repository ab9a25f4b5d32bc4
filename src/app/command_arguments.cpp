// Usage mistakes, counts and the option reader of the batch commands.
#include "app/command_arguments.h"

#include <limits>

namespace codon {

std::int64_t parseCount(std::string_view text, std::string_view optionName, std::int64_t lowest,
                        std::int64_t highest) {
    const std::string name(optionName);
    if (text.empty()) throw UsageError(name + " needs a whole number");
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            throw UsageError(name + " needs a whole number, not '" + std::string(text) + "'");
        }
        const int digit = c - '0';
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) {
            throw UsageError(name + " " + std::string(text) + " is too large");
        }
        value = value * 10 + digit;
    }
    if (value < lowest || value > highest) {
        throw UsageError(name + " must lie between " + std::to_string(lowest) + " and " +
                         std::to_string(highest) + ", not " + std::string(text));
    }
    return value;
}

ArgumentToken ArgumentReader::classify(const std::string& argument) const {
    ArgumentToken token;
    token.name = argument;
    if (optionsEnded_ || argument.size() < 2 || argument[0] != '-') return token;
    token.isOption = true;
    if (argument[1] == '-') {
        const auto equals = argument.find('=');
        if (equals != std::string::npos) {
            token.name = argument.substr(0, equals);
            token.inlineValue = argument.substr(equals + 1);
        }
    }
    return token;
}

std::optional<ArgumentToken> ArgumentReader::next() {
    if (!optionsEnded_ && !atEnd() && arguments_[index_] == "--") {
        optionsEnded_ = true;
        ++index_;
    }
    if (atEnd()) return std::nullopt;
    return classify(arguments_[index_++]);
}

std::string ArgumentReader::valueOf(const ArgumentToken& option) {
    if (option.inlineValue) return *option.inlineValue;
    if (atEnd()) throw UsageError(option.name + " needs a value");
    return arguments_[index_++];
}

bool ArgumentReader::operandFollows() const {
    if (atEnd()) return false;
    const std::string& argument = arguments_[index_];
    if (optionsEnded_) return true;
    return argument.empty() || argument[0] != '-';
}

std::string shortUsage(std::string_view helpText, std::string_view command) {
    const auto paragraphEnd = helpText.find("\n\n");
    std::string usage(helpText.substr(0, paragraphEnd == std::string_view::npos
                                             ? helpText.size()
                                             : paragraphEnd + 1));
    return usage + "Run 'codon-garden " + std::string(command) + " --help' for more.\n";
}

void refuseValue(const ArgumentToken& option) {
    if (option.inlineValue) throw UsageError(option.name + " takes no value");
}

}  // namespace codon
