// Mapping of the window's key presses and typed text onto the program's key codes.
#include "frontends/sdl/sdl_key_map.h"

#include "machine/charset.h"
#include "machine/keyboard.h"

namespace codon {

std::optional<std::string> keyForKeyPress(SDL_Keycode key) {
    switch (key) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
        return std::string(1, keycode::enter);
    case SDLK_ESCAPE:
        return std::string(1, keycode::escape);
    case SDLK_BACKSPACE:
        return std::string(1, keycode::backspace);
    case SDLK_LEFT:
        return std::string(1, keycode::left);
    case SDLK_RIGHT:
        return std::string(1, keycode::right);
    case SDLK_UP:
        return std::string(1, keycode::up);
    case SDLK_DOWN:
        return std::string(1, keycode::down);
    default:
        return std::nullopt;
    }
}

bool isBreakKeyPress(SDL_Keycode key, Uint16 modifiers) { return key == SDLK_c && (modifiers & KMOD_CTRL) != 0; }

std::optional<WindowCommand> windowCommandForKeyPress(SDL_Keycode key, Uint16 modifiers) {
    switch (key) {
    case SDLK_F5:
    case SDLK_PAUSE:
        return WindowCommand::togglePause;
    case SDLK_F6:
        return WindowCommand::step;
    case SDLK_F7:
        return WindowCommand::slower;
    case SDLK_F8:
        return WindowCommand::faster;
    case SDLK_F11:
        return WindowCommand::toggleFullScreen;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        if ((modifiers & KMOD_ALT) != 0) return WindowCommand::toggleFullScreen;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

bool commandRepeats(WindowCommand command) {
    return command == WindowCommand::step || command == WindowCommand::slower || command == WindowCommand::faster;
}

namespace {
// The length of the UTF-8 sequence a byte starts, or 0 for a byte that cannot start one.
std::size_t sequenceLength(unsigned char lead) {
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

}  // namespace codon
