// Typed text as the program's keys, for the window and the page alike: each character in code
// page 932, one key a character.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace codon {

// Each character of the typed UTF-8 text as one key in Shift-JIS; characters that code page 932
// cannot hold, control characters and broken UTF-8 are dropped.
std::vector<std::string> keysForTypedText(std::string_view utf8);

// One key the page passes on: a control key's byte as it is (the page sends Enter, Esc,
// Backspace and the arrows so); a typed character as keysForTypedText gives it; nothing for DEL,
// for a character code page 932 cannot hold, or for more than one character.
std::optional<std::string> keyForTypedText(const std::string& utf8);

}  // namespace codon
