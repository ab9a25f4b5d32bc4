// The argument handling shared by the batch commands: usage mistakes, counts, and a reader that
// walks options and their values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace codon {

// A malformed option or count: the command prints the message and its usage, exit status 2.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

// A whole decimal number of plain digits between lowest and highest; anything else (a sign, a
// blank, a fraction, too many digits) is a UsageError naming the option.
std::int64_t parseCount(std::string_view text, std::string_view optionName, std::int64_t lowest,
                        std::int64_t highest);

// One argument as the reader sees it: an option ("--name", "--name=value" or a short "-x") or
// an operand. After a lone "--" every argument is an operand, so any file name can be given.
struct ArgumentToken {
    bool isOption = false;
    std::string name;                        // the option with its dashes, or the operand
    std::optional<std::string> inlineValue;  // the part after "=" of "--name=value"
};

class ArgumentReader {
public:
    explicit ArgumentReader(const std::vector<std::string>& arguments) : arguments_(arguments) {}

    // The next argument, or nothing when all have been read.
    std::optional<ArgumentToken> next();
    // The option's value: its inline part, else the next argument whatever it looks like.
    std::string valueOf(const ArgumentToken& option);
    // True when an argument follows and it would be read as an operand, not as an option.
    bool operandFollows() const;

private:
    bool atEnd() const { return index_ >= arguments_.size(); }
    ArgumentToken classify(const std::string& argument) const;

    const std::vector<std::string>& arguments_;
    std::size_t index_ = 0;
    bool optionsEnded_ = false;
};

// The usage lines of a command's help text (its first paragraph) and a pointer to the rest,
// for the message after a usage mistake.
std::string shortUsage(std::string_view helpText, std::string_view command);

// Refuses an inline value given to an option that takes none ("--quiet=yes").
void refuseValue(const ArgumentToken& option);

}  // namespace codon
