// Fitting a command's help into a terminal of 80 columns: prose paragraphs are filled again, and
// an indented line (a table of keys, a usage form) is broken under its second column.
#pragma once

#include <cstddef>
#include <string>

namespace codon {

// The widest line a help text may hold: one column is left for the cursor, as GNU programs do.
inline constexpr std::size_t helpWidth = 79;

// Text whose lines are at most width bytes where a blank allows it. Lines that already fit stay
// as written. A paragraph of unindented lines that holds a longer one is filled again as one; an
// indented line that is too long is broken, its further lines indented to its second column (the
// text after the first gap of two or more blanks) or, without such a gap, to its own indent.
std::string fitToColumns(const std::string& text, std::size_t width = helpWidth);

}  // namespace codon
