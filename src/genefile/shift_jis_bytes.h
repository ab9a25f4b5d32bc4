// Byte classes of Shift-JIS (code page 932), so that texts are walked a character at a time and
// the second byte of a double-byte character is never taken for a letter of its own.
#pragma once

#include <cstddef>
#include <string_view>

namespace codon {

inline bool isShiftJisLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

inline bool isShiftJisTrailByte(unsigned char byte) {
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

// The length in bytes (1 or 2) of the character that starts at text[position].
inline std::size_t shiftJisCharacterLength(std::string_view text, std::size_t position) {
    if (position + 1 < text.size() && isShiftJisLeadByte(static_cast<unsigned char>(text[position])) &&
        isShiftJisTrailByte(static_cast<unsigned char>(text[position + 1]))) {
        return 2;
    }
    return 1;
}

}  // namespace codon
