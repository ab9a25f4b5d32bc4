// Typed text in the program's code page.
#include "frontends/shared/typed_keys.h"

#include "machine/charset.h"

namespace codon {

namespace {
// The length of the UTF-8 sequence a byte starts, or 0 for a byte that cannot start one.
std::size_t sequenceLength(unsigned char lead) {
    // Continuation bytes (80 to BF) cannot start a character; C0 and C1 could only begin overlong
    // forms, and F5 upwards would pass the end of Unicode, so all of these give 0.
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}
}  // namespace

std::vector<std::string> keysForTypedText(std::string_view utf8) {
    std::vector<std::string> keys;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length = sequenceLength(lead);
        if (length == 0 || i + length > utf8.size()) {
            // Only one byte is skipped, here and for a malformed sequence below, so that good text
            // after a broken lead survives: E3 41 42 still gives the keys A and B.
            ++i;
            continue;
        }
        bool wellFormed = true;
        for (std::size_t k = 1; k < length; ++k)
            wellFormed &= (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
        if (!wellFormed) {
            ++i;
            continue;
        }
        const std::string_view character = utf8.substr(i, length);
        i += length;
        if (length == 1 && (lead < 0x20 || lead == 0x7F)) continue;
        std::optional<std::string> shiftJis = utf8ToShiftJis(character);
        if (shiftJis && !shiftJis->empty() && shiftJis->size() <= 2) keys.push_back(std::move(*shiftJis));
    }
    return keys;
}

std::optional<std::string> keyForTypedText(const std::string& utf8) {
    // Control bytes must be returned before keysForTypedText, which drops them. DEL is not below
    // 0x20, so it goes on, is dropped there and gives nothing.
    if (utf8.size() == 1 && static_cast<unsigned char>(utf8[0]) < 0x20) return utf8;
    std::vector<std::string> keys = keysForTypedText(utf8);
    if (keys.size() != 1) return std::nullopt;
    return std::move(keys.front());
}

}  // namespace codon
