// The window's keys as the program sees them: presses, the break key and the window's commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/charset.h"
#include "machine/keyboard.h"
#include "frontends/sdl/sdl_key_map.h"

namespace codon {
namespace {

TEST(SdlKeyPress, EditingAndArrowKeysGiveTheirCodes) {
    struct PressCase {
        SDL_Keycode key;
        char code;
    };
    const std::vector<PressCase> cases = {
        {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_ESCAPE, 27}, {SDLK_BACKSPACE, 8},
        {SDLK_LEFT, 0x1D}, {SDLK_RIGHT, 0x1C},  {SDLK_UP, 0x1E},   {SDLK_DOWN, 0x1F},
    };
    for (const auto& c : cases) {
        const auto key = keyForKeyPress(c.key);
        ASSERT_TRUE(key.has_value()) << SDL_GetKeyName(c.key);
        EXPECT_EQ(*key, std::string(1, c.code)) << SDL_GetKeyName(c.key);
    }
}

TEST(SdlKeyPress, PrintableKeysAreLeftToTypedText) {
    // Space and letters come as text too; taking them here as well would give each twice.
    for (SDL_Keycode key : {SDLK_SPACE, SDLK_k, SDLK_a, SDLK_1, SDLK_TAB, SDLK_F1}) {
        EXPECT_FALSE(keyForKeyPress(key).has_value()) << SDL_GetKeyName(key);
    }
}

TEST(SdlKeyPress, BreakKeys) {
    struct BreakCase {
        SDL_Keycode key;
        Uint16 modifiers;
        bool breaks;
    };
    const std::vector<BreakCase> cases = {
        {SDLK_c, KMOD_LCTRL, true},      {SDLK_c, KMOD_RCTRL, true},  {SDLK_PAUSE, KMOD_NONE, false},
        {SDLK_c, KMOD_NONE, false},      {SDLK_c, KMOD_SHIFT, false}, {SDLK_d, KMOD_LCTRL, false},
        {SDLK_ESCAPE, KMOD_NONE, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isBreakKeyPress(c.key, c.modifiers), c.breaks)
            << SDL_GetKeyName(c.key) << " with modifiers " << c.modifiers;
    }
}

TEST(SdlKeyPress, TheWindowKeepsItsOwnKeys) {
    struct CommandCase {
        SDL_Keycode key;
        Uint16 modifiers;
        std::optional<WindowCommand> command;
    };
    const std::vector<CommandCase> cases = {
        {SDLK_F5, KMOD_NONE, WindowCommand::togglePause},
        {SDLK_PAUSE, KMOD_NONE, WindowCommand::togglePause},
        {SDLK_F6, KMOD_NONE, WindowCommand::step},
        {SDLK_F7, KMOD_NONE, WindowCommand::slower},
        {SDLK_F8, KMOD_SHIFT, WindowCommand::faster},
        {SDLK_F9, KMOD_NONE, WindowCommand::toggleMute},
        {SDLK_F11, KMOD_NONE, WindowCommand::toggleFullScreen},
        {SDLK_RETURN, KMOD_LALT, WindowCommand::toggleFullScreen},
        {SDLK_KP_ENTER, KMOD_RALT, WindowCommand::toggleFullScreen},
        // Enter alone is the program's, as are the other function keys.
        {SDLK_RETURN, KMOD_NONE, std::nullopt},
        {SDLK_RETURN, KMOD_SHIFT, std::nullopt},
        {SDLK_F4, KMOD_NONE, std::nullopt},
        {SDLK_F10, KMOD_NONE, std::nullopt},
        {SDLK_ESCAPE, KMOD_NONE, std::nullopt},
    };
    for (const CommandCase& c : cases) {
        EXPECT_EQ(windowCommandForKeyPress(c.key, c.modifiers), c.command)
            << SDL_GetKeyName(c.key) << " with modifiers " << c.modifiers;
    }
    // Held down, stepping and the pace go on; pausing and full screen would flicker on and off.
    EXPECT_TRUE(commandRepeats(WindowCommand::step));
    EXPECT_TRUE(commandRepeats(WindowCommand::slower));
    EXPECT_TRUE(commandRepeats(WindowCommand::faster));
    EXPECT_FALSE(commandRepeats(WindowCommand::togglePause));
    EXPECT_FALSE(commandRepeats(WindowCommand::toggleFullScreen));
    EXPECT_FALSE(commandRepeats(WindowCommand::toggleMute));
}

}  // namespace
}  // namespace codon
