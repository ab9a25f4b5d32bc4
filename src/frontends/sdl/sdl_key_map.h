// How the window's keyboard becomes the program's key codes: keys that SDL reports as presses,
// the break key, and typed text turned into Shift-JIS keys.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace codon {

// Enter, ESC, Backspace and the arrows, which come as presses and not as text; nothing for any
// other key (printable keys arrive as typed text).
std::optional<std::string> keyForKeyPress(SDL_Keycode key);

// Ctrl+C ends the program, as closing the window does.
bool isBreakKeyPress(SDL_Keycode key, Uint16 modifiers);

// Keys the window keeps for itself; they never reach the program.
enum class WindowCommand { togglePause, step, slower, faster, toggleFullScreen };

// F5 and Pause pause or resume, F6 steps, F7 and F8 slow down and speed up, F11 and Alt+Enter
// switch full screen on and off.
std::optional<WindowCommand> windowCommandForKeyPress(SDL_Keycode key, Uint16 modifiers);

// Whether holding the key repeats the command: stepping and changing the pace do, the toggles
// act once per press.
bool commandRepeats(WindowCommand command);

// Each character of the typed UTF-8 text as one key in Shift-JIS; characters that code page 932
// cannot hold, control characters and broken UTF-8 are dropped.
std::vector<std::string> keysForTypedText(std::string_view utf8);

}  // namespace codon
