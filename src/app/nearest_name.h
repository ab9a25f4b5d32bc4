// The known name nearest to a mistyped one, for "did you mean" after an unknown option or command.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace codon {

// The number of single-character insertions, deletions, substitutions and swaps of neighbours
// that turn one text into the other.
std::size_t editDistance(std::string_view a, std::string_view b);

// The known name nearest to typed when it is near enough to be a slip (at most one edit for
// short names, two from six characters on, and less than half the name); the first of equals.
std::optional<std::string> nearestName(std::string_view typed, const std::vector<std::string>& known);

// "; did you mean NAME?" for the nearest name, or the empty text.
std::string didYouMean(std::string_view typed, const std::vector<std::string>& known);

}  // namespace codon
