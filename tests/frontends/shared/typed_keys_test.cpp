// Typed text reaches the program as the window and the page give it: each character in code
// page 932, control keys from the page as their byte, and nothing for what it cannot hold.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "machine/keyboard.h"
#include "frontends/shared/typed_keys.h"
#include "machine/charset.h"

namespace codon {
namespace {

// Two conversions from UTF-8 to the program's keys are checked by table. keyForTypedText takes one
// key press and gives one key or nothing, while keysForTypedText splits a longer text into a list
// of keys. They differ on the same input: "AB" is no key to the first but two keys to the second,
// and Enter is a key to the first but dropped by the second.
TEST(TypedKey, EachKindOfKeyThePagePassesGivesTheProgramsBytes) {
    struct Case {
        const char* what;
        std::string utf8;
        std::optional<std::string> key;
    };
    const Case cases[] = {
        {"Enter", "\r", std::string(1, keycode::enter)},
        {"Esc", "\x1b", std::string(1, keycode::escape)},
        {"Backspace", "\b", std::string(1, keycode::backspace)},
        {"left arrow", "\x1d", std::string(1, keycode::left)},
        {"right arrow", "\x1c", std::string(1, keycode::right)},
        {"letter", "K", "K"},
        {"space", " ", " "},
        {"Delete is no key of the program", "\x7f", std::nullopt},
        {"kana", "ジ", "\x83\x57"},
        {"kanji", "芽", "\x89\xE8"},
        {"half-width kana is one byte", "ｱ", "\xB1"},
        {"the yen sign is the byte 0x5C, as code page 932 has it", "¥", "\\"},
        {"the euro sign has no place in code page 932", "€", std::nullopt},
        {"nor has an emoji", "\xF0\x9F\x8C\xB1", std::nullopt},
        {"a character that converts to nothing", "\xF3\xA0\x80\x81", std::nullopt},
        {"nothing", "", std::nullopt},
        {"two characters are two keys, not one", "AB", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(keyForTypedText(c.utf8), c.key) << c.what;
}

// Characters that cannot be converted are left out without stopping the rest, so order is kept and
// the list may be empty. A half-width kana and its voicing mark stay two keys.
TEST(TypedText, EachCharacterBecomesOneShiftJisKey) {
    struct TextCase {
        const char* what;
        std::string utf8;
        std::vector<std::string> keys;
    };
    // Where sjis() builds the expected keys, the case checks the splitting rather than the byte
    // values. The literal before "b" is broken off because b is a hex digit and would be read as
    // part of the \x80 escape.
    const std::vector<TextCase> cases = {
        {"a letter", "k", {"k"}},
        {"a space", " ", {" "}},
        {"several letters at once", "AB.", {"A", "B", "."}},
        {"kanji from an input method", "遺伝子", {sjis("遺"), sjis("伝"), sjis("子")}},
        {"half-width katakana", "ｶﾞ", {sjis("ｶ"), sjis("ﾞ")}},
        {"a character outside code page 932 is refused",
         "a\xF0\x9F\x98\x80"
         "b",
         {"a", "b"}},
        {"a Latin letter code page 932 lacks", "\xC3\xA9", {}},
        {"control characters are not text",
         "\r\t\x7F"
         "x",
         {"x"}},
        {"broken UTF-8 is skipped",
         "\xE3\x81"
         "z\xFF",
         {"z"}},
        {"nothing", "", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keysForTypedText(c.utf8), c.keys) << c.what;
    }
}

}  // namespace
}  // namespace codon
