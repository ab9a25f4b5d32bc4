// Keeps the window from being destroyed by another X client while a frame is drawn into it, for
// the renderers that cannot bear that: OpenGL on Mesa's software rasterizers (llvmpipe under
// Xvfb or on a machine without a graphics card) asks the window's size in the middle of a frame
// and its drawing threads crash on the answer for a window that is gone.
#pragma once

#include <SDL.h>

namespace codon {

class X11FrameGuard {
public:
    // Guards nothing off X11, for the software renderer (whose refusals are mere errors) and for
    // OpenGL on a graphics card. x11Display and x11Window are the window's Xlib Display and
    // Window; renderer must be current on this thread.
    X11FrameGuard() = default;
    X11FrameGuard(void* x11Display, unsigned long x11Window, SDL_Renderer* renderer);

    // Before the first drawing call of a frame: while the guard is needed, holds off every other
    // client until endFrame and tells whether the window is still there. False when it is gone:
    // then nothing of the frame is to be drawn, and endFrame is not called.
    bool beginFrame();
    void endFrame();

    bool guards() const { return display_ != nullptr; }

private:
    void* display_ = nullptr;
    unsigned long window_ = 0;
};

// Whether renderer draws with OpenGL through one of Mesa's software rasterizers.
bool rendersWithSoftwareOpenGl(SDL_Renderer* renderer);

}  // namespace codon
