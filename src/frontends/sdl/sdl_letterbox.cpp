// Placement of the emulated screen inside the window.
#include "frontends/sdl/sdl_letterbox.h"

#include <algorithm>

namespace codon {

// Fits the screen by whole factors when at least one fits, else by the tighter side, then centres
// it; a size of zero or less gives an empty placement before anything is divided.
ScreenPlacement placeScreen(int outputWidth, int outputHeight, int screenWidth, int screenHeight) {
    ScreenPlacement placement;
    if (outputWidth <= 0 || outputHeight <= 0 || screenWidth <= 0 || screenHeight <= 0) return placement;
    // The smaller quotient keeps both sides inside: a 640x400 screen in 1500x900 gets factor 2, so
    // 1280x800 at 110,50.
    const int factor = std::min(outputWidth / screenWidth, outputHeight / screenHeight);
    if (factor >= 1) {
        placement.width = screenWidth * factor;
        placement.height = screenHeight * factor;
    } else if (static_cast<long long>(outputWidth) * screenHeight <=
               static_cast<long long>(outputHeight) * screenWidth) {
        // Narrower than the screen's shape: the width decides.
        placement.width = outputWidth;
        // The product is taken in long long because it can overflow int; a height rounded down to
        // zero becomes one pixel.
        placement.height = std::max(1, static_cast<int>(static_cast<long long>(outputWidth) * screenHeight /
                                                        screenWidth));
    } else {
        placement.height = outputHeight;
        placement.width = std::max(1, static_cast<int>(static_cast<long long>(outputHeight) * screenWidth /
                                                       screenHeight));
    }
    placement.x = (outputWidth - placement.width) / 2;
    placement.y = (outputHeight - placement.height) / 2;
    return placement;
}

}  // namespace codon
