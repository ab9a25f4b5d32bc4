// The window's keys as the program sees them: presses, the break key, and typed text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/charset.h"
#include "platform/keyboard.h"
#include "platform/sdl/sdl_key_map.h"

namespace codon {
namespace {

// Each key becomes a string of one byte. Both Enter keys give 13, and the arrows take the control
// codes 0x1C to 0x1F in the order right, left, up, down.
TEST(SdlKeyPress, EditingAndArrowKeysGiveTheirCodes) {
    struct PressCase {
        SDL_Keycode key;
        char code;
    };
    const std::vector<PressCase> cases = {
        {SDLK_RETURN, 13},  {SDLK_KP_ENTER, 13}, {SDLK_ESCAPE, 27}, {SDLK_BACKSPACE, 8},
        {SDLK_LEFT, 0x1D},  {SDLK_RIGHT, 0x1C},  {SDLK_UP, 0x1E},   {SDLK_DOWN, 0x1F},
    };
    for (const auto& c : cases) {
        const auto key = keyForKeyPress(c.key);
        ASSERT_TRUE(key.has_value()) << SDL_GetKeyName(c.key);
        EXPECT_EQ(*key, std::string(1, c.code)) << SDL_GetKeyName(c.key);
    }
}

// Tab and F1 give nothing here either. Tab is also dropped from typed text as a control character,
// so it reaches the program by neither way.
TEST(SdlKeyPress, PrintableKeysAreLeftToTypedText) {
    // Space and letters come as text too; taking them here as well would give each twice.
    for (SDL_Keycode key : {SDLK_SPACE, SDLK_k, SDLK_a, SDLK_1, SDLK_TAB, SDLK_F1}) {
        EXPECT_FALSE(keyForKeyPress(key).has_value()) << SDL_GetKeyName(key);
    }
}

// Left and right Ctrl are separate modifier bits, so each has its own case. Pause breaks with no
// modifier, while Escape does not, as it is an ordinary key with code 27.
TEST(SdlKeyPress, BreakKeys) {
    struct BreakCase {
        SDL_Keycode key;
        Uint16 modifiers;
        bool breaks;
    };
    const std::vector<BreakCase> cases = {
        {SDLK_c, KMOD_LCTRL, true},  {SDLK_c, KMOD_RCTRL, true}, {SDLK_PAUSE, KMOD_NONE, true},
        {SDLK_c, KMOD_NONE, false},  {SDLK_c, KMOD_SHIFT, false}, {SDLK_d, KMOD_LCTRL, false},
        {SDLK_ESCAPE, KMOD_NONE, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isBreakKeyPress(c.key, c.modifiers), c.breaks)
            << SDL_GetKeyName(c.key) << " with modifiers " << c.modifiers;
    }
}

// One key holds all the bytes of one character, so a kanji is a single string of two bytes. A
// half-width katakana and its voicing mark stay two keys and are not joined.
TEST(SdlTypedText, EachCharacterBecomesOneShiftJisKey) {
    struct TextCase {
        const char* what;
        std::string utf8;
        std::vector<std::string> keys;
    };
    // The literal is split before "b" because a hex escape takes in every hex digit that follows
    // it. In the broken case E3 81 begins a three-byte character that z cuts short: z must
    // survive, and the lone FF is dropped.
    const std::vector<TextCase> cases = {
        {"a letter", "k", {"k"}},
        {"a space", " ", {" "}},
        {"several letters at once", "AB.", {"A", "B", "."}},
        {"kanji from an input method", "遺伝子", {sjis("遺"), sjis("伝"), sjis("子")}},
        {"half-width katakana", "ｶﾞ", {sjis("ｶ"), sjis("ﾞ")}},
        {"a character outside code page 932 is refused", "a\xF0\x9F\x98\x80" "b", {"a", "b"}},
        {"a Latin letter code page 932 lacks", "\xC3\xA9", {}},
        {"control characters are not text", "\r\t\x7F" "x", {"x"}},
        {"broken UTF-8 is skipped", "\xE3\x81" "z\xFF", {"z"}},
        {"nothing", "", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keysForTypedText(c.utf8), c.keys) << c.what;
    }
}

}  // namespace
}  // namespace codon
