// Making the program's window and its renderer so that the window is made once and shown once.
#pragma once

#include <SDL.h>

#include "frontends/sdl/sdl_handles.h"

namespace codon {

// The renderer is declared last, so that it goes before its window.
struct WindowWithRenderer {
    SdlWindow window;
    SdlRenderer renderer;
};

// A hidden window of the given inside, with its renderer. SDL makes a window afresh when the
// renderer needs a graphics flag the window was made without (OpenGL for the usual renderer),
// and a window already on screen would flash up and away, taking a window manager's or a test's
// look with it; so the window is made with OpenGL from the start, where the system has it, and
// stays hidden until the caller shows it. Throws std::runtime_error ("cannot open a window: ..."
// or "cannot draw in the window: ...").
WindowWithRenderer createHiddenWindowWithRenderer(const char* title, int x, int y, int width, int height,
                                                  bool fullScreen);

}  // namespace codon
