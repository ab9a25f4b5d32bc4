// A count of plain digits, read with the option's name in every message.
#include "frontends/shared/option_values.h"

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
    if (value < lowest) {
        throw UsageError(name + " needs a whole number of at least " + std::to_string(lowest) +
                         ", not " + std::string(text));
    }
    if (value < lowest || value > highest) {
        throw UsageError(name + " must lie between " + std::to_string(lowest) + " and " +
                         std::to_string(highest) + ", not " + std::string(text));
    }
    return value;
}

}  // namespace codon
