// How the window's keyboard becomes the program's key codes: keys that SDL reports as presses,
// the break key and the window's own commands (typed text is frontends/shared/typed_keys.h).
#pragma once

#include <SDL.h>

#include <optional>
#include <string>

namespace codon {

// Enter, ESC, Backspace and the arrows, which come as presses and not as text; nothing for any
// other key (printable keys arrive as typed text).
std::optional<std::string> keyForKeyPress(SDL_Keycode key);

// Ctrl+C ends the program, as closing the window does.
bool isBreakKeyPress(SDL_Keycode key, Uint16 modifiers);

// Keys the window keeps for itself; they never reach the program.
enum class WindowCommand { togglePause, step, slower, faster, toggleFullScreen, toggleMute };

// F5 and Pause pause or resume, F6 steps, F7 and F8 slow down and speed up, F9 mutes and unmutes
// the bell, F11 and Alt+Enter switch full screen on and off.
std::optional<WindowCommand> windowCommandForKeyPress(SDL_Keycode key, Uint16 modifiers);

// Whether holding the key repeats the command: stepping and changing the pace do, the toggles
// act once per press.
bool commandRepeats(WindowCommand command);

}  // namespace codon
