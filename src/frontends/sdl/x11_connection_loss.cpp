// Xlib's error handlers, for a window whose display goes away; nothing in a build without Xlib.
#include "frontends/sdl/x11_connection_loss.h"

#include <cstdlib>
#include <utility>

#ifdef CODON_WITH_X11
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace codon {

#ifdef CODON_WITH_X11

namespace {

// Set once, before any Xlib call could reach the handlers, and kept to the end of the process:
// SDL destroys its window after the run, which a destroyed window refuses too.
std::function<void()>* windowGoneCall = nullptr;
std::function<void()>* connectionLostCall = nullptr;
XErrorHandler earlierErrorHandler = nullptr;
Display* watchedDisplay = nullptr;

int onXError(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable) {
        if (windowGoneCall != nullptr) (*windowGoneCall)();
        return 0;
    }
    return earlierErrorHandler != nullptr ? earlierErrorHandler(display, error) : 0;
}

int onXIOError(Display*) {
    if (connectionLostCall != nullptr) (*connectionLostCall)();
    // The call above does not return; should it ever, the status is still a hang-up's.
    std::_Exit(129);
}

}  // namespace

bool handleX11ConnectionLoss(void* display, std::function<void()> windowGone,
                             std::function<void()> connectionLost) {
    watchedDisplay = static_cast<Display*>(display);
    delete windowGoneCall;
    delete connectionLostCall;
    windowGoneCall = new std::function<void()>(std::move(windowGone));
    connectionLostCall = new std::function<void()>(std::move(connectionLost));
    const XErrorHandler before = XSetErrorHandler(onXError);
    if (before != onXError) earlierErrorHandler = before;
    XSetIOErrorHandler(onXIOError);
    return true;
}

void settleX11Errors() {
    if (watchedDisplay != nullptr) XSync(watchedDisplay, False);
}

bool isX11WindowDestroyed(const void* sdlSystemMessage, unsigned long x11Window) {
    const auto* message = static_cast<const SDL_SysWMmsg*>(sdlSystemMessage);
    if (message == nullptr || message->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& event = message->msg.x11.event;
    return event.type == DestroyNotify && event.xdestroywindow.window == x11Window;
}

#else

bool handleX11ConnectionLoss(void*, std::function<void()>, std::function<void()>) { return false; }
void settleX11Errors() {}
bool isX11WindowDestroyed(const void*, unsigned long) { return false; }

#endif

}  // namespace codon
