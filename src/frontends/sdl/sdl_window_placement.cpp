// Choosing the window's scale and position on the display.
#include "frontends/sdl/sdl_window_placement.h"

#include <algorithm>

namespace codon {

// Scales by the tighter axis, centres the window with its frame, then steps in by the frame to
// reach the inside's corner.
WindowPlacement placeWindow(DisplayArea usable, WindowFrame frame, std::optional<int> largestScale,
                            int screenWidth, int screenHeight) {
    WindowPlacement placement;
    const int roomWidth = usable.width - frame.left - frame.right;
    const int roomHeight = usable.height - frame.top - frame.bottom;
    int scale = 1;
    if (usable.width > 0 && usable.height > 0 && screenWidth > 0 && screenHeight > 0) {
        // Whole division rounds down: room of 1900 by 1000 for a 640 by 200 screen gives min(2, 5)
        // = 2.
        scale = std::min(roomWidth / screenWidth, roomHeight / screenHeight);
        if (largestScale) scale = std::min(scale, *largestScale);
    } else if (largestScale) {
        scale = *largestScale;
    }
    // Room smaller than the screen gives 0, or less when the frame outgrows the area.
    scale = std::max(1, scale);
    placement.scale = scale;
    placement.width = screenWidth * scale;
    placement.height = screenHeight * scale;
    const int outerWidth = placement.width + frame.left + frame.right;
    const int outerHeight = placement.height + frame.top + frame.bottom;
    // Without the floor of 0, an oversized window would start left of the area.
    placement.x = usable.x + std::max(0, (usable.width - outerWidth) / 2) + frame.left;
    placement.y = usable.y + std::max(0, (usable.height - outerHeight) / 2) + frame.top;
    return placement;
}

}  // namespace codon
