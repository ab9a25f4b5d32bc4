// The server grab around a frame drawn with software OpenGL, so that the window cannot vanish
// under Mesa's drawing threads.
#include "frontends/sdl/x11_frame_guard.h"

#include <cstring>
#include <string_view>

#ifdef CODON_WITH_X11
#include <X11/Xlib.h>
#endif

namespace codon {

bool rendersWithSoftwareOpenGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr)
        return false;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int glRenderer = 0x1F01;  // GL_RENDERER
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) return false;
    const unsigned char* name = getString(glRenderer);
    if (name == nullptr) return false;
    const std::string_view text(reinterpret_cast<const char*>(name));
    return text.find("llvmpipe") != std::string_view::npos ||
           text.find("softpipe") != std::string_view::npos || text.find("swrast") != std::string_view::npos;
}

#ifdef CODON_WITH_X11

X11FrameGuard::X11FrameGuard(void* x11Display, unsigned long x11Window, SDL_Renderer* renderer) {
    if (x11Display == nullptr || x11Window == 0 || !rendersWithSoftwareOpenGl(renderer)) return;
    display_ = x11Display;
    window_ = x11Window;
}

bool X11FrameGuard::beginFrame() {
    if (display_ == nullptr) return true;
    auto* display = static_cast<Display*>(display_);
    XGrabServer(display);
    // A round trip under the grab: a window destroyed before it is refused here (the error
    // handler of x11_connection_loss.h hears of it), and none can be destroyed after it until
    // the grab ends.
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, static_cast<Window>(window_), &attributes) == 0) {
        XUngrabServer(display);
        XFlush(display);
        return false;
    }
    return true;
}

void X11FrameGuard::endFrame() {
    if (display_ == nullptr) return;
    auto* display = static_cast<Display*>(display_);
    XUngrabServer(display);
    XFlush(display);
}

#else

X11FrameGuard::X11FrameGuard(void*, unsigned long, SDL_Renderer*) {}
bool X11FrameGuard::beginFrame() { return true; }
void X11FrameGuard::endFrame() {}

#endif

}  // namespace codon
