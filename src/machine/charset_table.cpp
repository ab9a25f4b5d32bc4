// Table-driven code page 932 conversion.
#include "machine/charset_table.h"

#include <algorithm>

namespace codon::charsetTable {
namespace {

// Both directions walk their input from the front against constant tables and keep no state
// between calls. Towards UTF-8, a byte is tried alone, then as the lead of a pair, and becomes a
// replacement character if neither fits. Towards code page 932, each character is decoded strictly
// and looked up by binary search, and the first failure discards the whole result.
constexpr std::uint16_t noCharacter = 0xFFFF;

// Three bytes are the longest form written, which is enough because the tables feeding it hold
// 16-bit values. U+3042 becomes E3 81 82.
void appendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one well-formed UTF-8 character at the front of text (no overlong forms, no
// surrogates, nothing past U+10FFFF); returns its length, or 0 when it is malformed.
std::size_t decodeUtf8(std::string_view text, std::uint32_t& c) {
    // The text must not be empty; the caller's loop condition sees to that.
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    std::uint32_t smallest = 0;
    if (lead < 0x80) {
        c = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, c = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, c = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, c = lead & 0x07, smallest = 0x10000;
    } else {
        // Continuation bytes 80 to BF cannot lead, C0 and C1 could only begin overlong forms, and
        // F5 upward would pass U+10FFFF.
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return 0;
        c = (c << 6) | (next & 0x3F);
    }
    // E0 80 80 has a valid shape but gives 0, below 0x800; ED A0 80 gives the surrogate D800.
    if (c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

std::string shiftJisToUtf8(std::string_view shiftJis) {
    std::string out;
    // Only an estimate: a single byte replaced by U+FFFD already takes three.
    out.reserve(shiftJis.size() * 3 / 2);
    std::size_t i = 0;
    while (i < shiftJis.size()) {
        const auto byte = static_cast<unsigned char>(shiftJis[i]);
        if (singleByte[byte] != noCharacter) {
            appendUtf8(out, singleByte[byte]);
            ++i;
            continue;
        }
        // A lead byte at the very end has no trail to read, so it falls through to the
        // replacement.
        if (leadRow[byte] != 0 && i + 1 < shiftJis.size()) {
            const auto trail = static_cast<unsigned char>(shiftJis[i + 1]);
            const std::uint16_t c = doubleByte[leadRow[byte]][trail];
            if (c != noCharacter) {
                appendUtf8(out, c);
                i += 2;
                continue;
            }
        }
        out += "\xEF\xBF\xBD";
        ++i;
    }
    return out;
}

std::optional<std::string> utf8ToShiftJis(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    const CodeMapping* const begin = fromUnicode;
    const CodeMapping* const end = fromUnicode + fromUnicodeCount;
    while (!utf8.empty()) {
        std::uint32_t c = 0;
        const std::size_t length = decodeUtf8(utf8, c);
        if (length == 0) return std::nullopt;
        utf8.remove_prefix(length);
        const CodeMapping* found = std::lower_bound(begin, end, c,
                                                    [](const CodeMapping& m, std::uint32_t value) {
                                                        return m.codePoint < value;
                                                    });
        // The search yields the first entry not below c, which may be a different character.
        if (found == end || found->codePoint != c) return std::nullopt;
        // Code 0x82A0 goes out as 82, then A0; length 0 adds nothing yet still counts as
        // converted.
        if (found->length == 2) out += static_cast<char>(found->code >> 8);
        if (found->length >= 1) out += static_cast<char>(found->code & 0xFF);
    }
    return out;
}

}  // namespace codon::charsetTable
