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

// Ctrl+C and Pause end the program, as closing the window does.
bool isBreakKeyPress(SDL_Keycode key, Uint16 modifiers);

// Each character of the typed UTF-8 text as one key in Shift-JIS; characters that code page 932
// cannot hold, control characters and broken UTF-8 are dropped.
std::vector<std::string> keysForTypedText(std::string_view utf8);

}  // namespace codon
