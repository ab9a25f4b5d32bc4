// The reading of an option's value that every front-end's command line shares: a usage mistake,
// and a count of plain digits.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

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

// A size in bytes: plain digits, or digits and K, M, G or T (powers of 1024, "KiB" and "KB" read
// alike), with no fraction; anything else, or a size of 2^64 bytes or more, is a UsageError.
std::uint64_t parseByteSize(std::string_view text, std::string_view optionName);

// A share in per cent, written with its sign ("5%", "2.5%"), between 0 and 100; nullopt when
// text does not end in '%', a UsageError when what comes before it is not a number in range.
std::optional<double> parsePercent(std::string_view text, std::string_view optionName);

}  // namespace codon
