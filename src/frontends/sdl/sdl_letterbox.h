// Where the emulated screen goes in a window of any size: the largest whole multiple that fits,
// centred with black bars, or scaled down to fit when the window is smaller than the screen.
#pragma once

namespace codon {

struct ScreenPlacement {
    int x = 0, y = 0, width = 0, height = 0;
};

ScreenPlacement placeScreen(int outputWidth, int outputHeight, int screenWidth, int screenHeight);

}  // namespace codon
