// A count of plain digits, a size and a share, read with the option's name in every message.
#include "frontends/shared/option_values.h"

#include <cctype>
#include <limits>

namespace codon {

std::int64_t parseCount(std::string_view text, std::string_view optionName, std::int64_t lowest,
                        std::int64_t highest) {
    const std::string name(optionName);
    if (text.empty()) throw UsageError(name + " needs a whole number");
    std::int64_t value = 0;
    for (char c : text) {
        // A minus sign is refused here like any other character, so value never goes below zero.
        if (c < '0' || c > '9') {
            throw UsageError(name + " needs a whole number, not '" + std::string(text) + "'");
        }
        const int digit = c - '0';
        // Tested before the multiplication, because signed overflow is undefined. With value at
        // 922337203685477580, a next digit of 7 still fits and an 8 is refused.
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) {
            throw UsageError(name + " " + std::string(text) + " is too large");
        }
        value = value * 10 + digit;
    }
    if (value < lowest) {
        throw UsageError(name + " needs a whole number of at least " + std::to_string(lowest) + ", not " +
                         std::string(text));
    }
    if (value < lowest || value > highest) {
        throw UsageError(name + " must lie between " + std::to_string(lowest) + " and " +
                         std::to_string(highest) + ", not " + std::string(text));
    }
    return value;
}

std::uint64_t parseByteSize(std::string_view text, std::string_view optionName) {
    const std::string name(optionName);
    const std::string whole(text);
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    // Builds the error without throwing it, so that a missing number and an unknown unit give the
    // same message.
    const auto refused = [&] {
        return UsageError(name + " needs a size such as 500M or 2G (K, M, G, T: powers of 1024), not '" +
                          whole + "'");
    };
    if (digits == 0) throw refused();
    std::string unit(text.substr(digits));
    // The cast to unsigned char matters: toupper is undefined for the negative values that a plain
    // char may hold.
    for (char& c : unit) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Long spellings shrink to their first letter, so "GiB" and "GB" both become "G". "iB" without
    // a letter before it becomes "I" below and is refused as unknown.
    if (unit.size() == 3 && unit.substr(1) == "IB") unit.resize(1);
    if (unit.size() == 2 && unit[1] == 'B') unit.resize(1);
    int shift = 0;
    if (unit.empty() || unit == "B") {
        shift = 0;
    } else if (unit == "K") {
        shift = 10;
    } else if (unit == "M") {
        shift = 20;
    } else if (unit == "G") {
        shift = 30;
    } else if (unit == "T") {
        shift = 40;
    } else {
        throw refused();
    }
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const auto digit = static_cast<std::uint64_t>(text[i] - '0');
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
            throw UsageError(name + " " + whole + " is too large");
        }
        value = value * 10 + digit;
    }
    // The largest number that loses no bits in the shift is the maximum shifted down by as much:
    // for T that is 16777215, so 16777216T, which is 2^64 bytes, is refused.
    if (shift > 0 && value > (std::numeric_limits<std::uint64_t>::max() >> shift)) {
        throw UsageError(name + " " + whole + " is too large");
    }
    return value << shift;
}

std::optional<double> parsePercent(std::string_view text, std::string_view optionName) {
    // A missing percent sign is no error here; the empty result leaves the caller free to read the
    // text some other way.
    if (text.empty() || text.back() != '%') return std::nullopt;
    const std::string number(text.substr(0, text.size() - 1));
    const std::string name(optionName);
    // Digits, then at most one point with digits after it: no sign, exponent or blank.
    std::size_t at = 0;
    while (at < number.size() && number[at] >= '0' && number[at] <= '9') ++at;
    // The shape is checked in full before the conversion, because stod would accept signs and
    // exponents and ignore trailing text. ".5%", "5.%" and "1.2.3%" are all refused, while "2.5%"
    // passes.
    bool wellFormed = at > 0;
    if (wellFormed && at < number.size()) {
        wellFormed = number[at] == '.' && at + 1 < number.size();
        for (std::size_t i = at + 1; wellFormed && i < number.size(); ++i) {
            wellFormed = number[i] >= '0' && number[i] <= '9';
        }
    }
    if (!wellFormed) throw UsageError(name + " needs a share such as 5%, not '" + std::string(text) + "'");
    const double share = std::stod(number);
    // Only the upper bound needs a test, as no sign gets past the check above.
    if (share > 100.0) throw UsageError(name + " must lie between 0% and 100%, not " + std::string(text));
    return share;
}

}  // namespace codon
