// The program's key for one key the page passes on.
#pragma once

#include <optional>
#include <string>

namespace codon {

// A control key's byte as it is; a typed character in code page 932 (one byte, or a
// double-byte character's two); nothing for DEL or a character code page 932 cannot hold.
std::optional<std::string> keyForTypedText(const std::string& utf8);

}  // namespace codon
