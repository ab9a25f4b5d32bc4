// Keys from the page reach the program as the window gives them: control keys as their byte,
// typed characters in code page 932, and nothing for what it cannot hold.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "machine/keyboard.h"
#include "frontends/web/typed_key.h"

namespace codon {
namespace {

TEST(TypedKey, EachKindOfKeyGivesTheProgramsBytes) {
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
    };
    for (const Case& c : cases) EXPECT_EQ(keyForTypedText(c.utf8), c.key) << c.what;
}

}  // namespace
}  // namespace codon
