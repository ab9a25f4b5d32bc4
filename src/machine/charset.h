// Conversion between the program's Shift-JIS (code page 932) texts and the host's UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace codon {

// Unconvertible bytes become U+FFFD so that a message is never lost.
std::string shiftJisToUtf8(std::string_view shiftJis);
// Nothing when a character cannot be held by code page 932.
std::optional<std::string> utf8ToShiftJis(std::string_view utf8);

// Texts of this program's own, written in UTF-8 in the source and shown in Shift-JIS.
// Throws std::logic_error if the literal holds a character outside code page 932.
std::string sjis(std::string_view utf8Literal);

}  // namespace codon
