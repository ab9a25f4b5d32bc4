// Where the window opens: the largest whole scale of the screen that fits the display's usable
// area with the window's frame, centred in that area.
#pragma once

#include <optional>

namespace codon {

struct DisplayArea {
    int x = 0, y = 0, width = 0, height = 0;
};

// The window manager's frame around the window's inside; zero where none is known.
struct WindowFrame {
    int top = 0, left = 0, bottom = 0, right = 0;
};

struct WindowPlacement {
    int scale = 1;
    // The inside of the window, in the display's coordinates.
    int x = 0, y = 0, width = 0, height = 0;
};

// The scale is never above largestScale when one is given and never below 1. A window too big
// for the area (scale 1 on a tiny display) keeps its top left corner, frame included, in sight.
// An empty area (the display could not be asked) gives the scale alone, placed at the area's
// corner.
WindowPlacement placeWindow(DisplayArea usable, WindowFrame frame, std::optional<int> largestScale,
                            int screenWidth, int screenHeight);

}  // namespace codon
