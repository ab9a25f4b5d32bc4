// Whether a window would be seen: a display named by the environment, and a video driver that
// draws on one.
#pragma once

#include <string_view>

namespace codon {

// True when DISPLAY or WAYLAND_DISPLAY (either may be null) names a display.
bool environmentNamesDisplay(const char* display, const char* waylandDisplay);

// True for SDL's video drivers that draw nowhere a user can see, which SDL falls back to when no
// display answers.
bool isWindowlessVideoDriver(std::string_view driverName);

}  // namespace codon
