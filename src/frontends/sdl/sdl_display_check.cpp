// The test of whether a window would be seen.
#include "frontends/sdl/sdl_display_check.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace codon {

bool environmentNamesDisplay(const char* display, const char* waylandDisplay) {
    const auto named = [](const char* value) { return value != nullptr && *value != '\0'; };
    return named(display) || named(waylandDisplay);
}

bool isWindowlessVideoDriver(std::string_view driverName) {
    std::string lower(driverName);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // A driver with no name is no display either.
    static constexpr std::array<std::string_view, 4> windowless = {"", "offscreen", "dummy", "evdev"};
    return std::find(windowless.begin(), windowless.end(), lower) != windowless.end();
}

}  // namespace codon
