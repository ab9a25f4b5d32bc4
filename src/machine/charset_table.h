// Code page 932 conversion read from tables made at build time from the host's iconv, for hosts
// that have no iconv of their own (the browser build).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace codon::charsetTable {

struct CodeMapping {
    std::uint32_t codePoint;
    std::uint16_t code;  // the byte, or lead byte * 256 + trail byte
    std::uint8_t length;  // 0 (a character dropped, as iconv drops tags), 1 or 2 bytes
};

// 0xFFFF where a byte or pair is no character.
extern const std::uint16_t singleByte[256];
// Row in doubleByte of each lead byte; 0 for a byte that leads no pair.
extern const std::uint8_t leadRow[256];
extern const std::uint16_t doubleByte[][256];
// Sorted by code point.
extern const CodeMapping fromUnicode[];
extern const std::size_t fromUnicodeCount;

// The same results as the iconv-based conversion: a byte that starts no character becomes
// U+FFFD and only that byte is skipped.
std::string shiftJisToUtf8(std::string_view shiftJis);
// Nothing for malformed UTF-8 or a character code page 932 cannot hold.
std::optional<std::string> utf8ToShiftJis(std::string_view utf8);

}  // namespace codon::charsetTable
