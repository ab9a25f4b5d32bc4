// Mapping of the window's key presses onto the program's key codes and the window's commands.
#include "frontends/sdl/sdl_key_map.h"

#include "machine/keyboard.h"

namespace codon {

// Sorts a key press by switches on SDL's keycode alone, keeping no state between calls. The
// functions answer independently and can both claim one press: Alt+Enter gives the Enter code
// here, where modifiers are not seen, and full screen from windowCommandForKeyPress, so a caller
// has to ask for the window's command first to keep it from the program.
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

// KMOD_CTRL holds the bits of both Ctrl keys, so either one passes, whatever other modifiers are
// held.
bool isBreakKeyPress(SDL_Keycode key, Uint16 modifiers) {
    return key == SDLK_c && (modifiers & KMOD_CTRL) != 0;
}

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
    case SDLK_F9:
        return WindowCommand::toggleMute;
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

// A command not listed here acts once per press, so a new one that should repeat has to be added.
bool commandRepeats(WindowCommand command) {
    return command == WindowCommand::step || command == WindowCommand::slower ||
           command == WindowCommand::faster;
}

}  // namespace codon
