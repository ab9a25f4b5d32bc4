// What the window does when its X display goes away under it: a broken connection (xkill, a
// desktop ending a program that stopped answering) or the window destroyed by another client.
// Xlib's own handlers would end the program at once, with the record log cut mid-record and no
// recovery copy; these let the run end as after a close.
#pragma once

#include <functional>

namespace codon {

// Installs Xlib's I/O error and error handlers, once the window is up on the X11 video driver.
// windowGone is called (from whichever thread's Xlib call was refused) for BadWindow and
// BadDrawable, which then end nothing; other protocol errors go to the handler that was there
// before. connectionLost is called on the thread whose Xlib call found the connection broken and
// must not return: Xlib ends the process once the handler returns. Returns false when this
// build has no Xlib to install them with.
// display is the window's Xlib Display.
bool handleX11ConnectionLoss(void* display, std::function<void()> windowGone,
                             std::function<void()> connectionLost);

// True when the SDL system event holds X's notice that the window x11Window was destroyed.
bool isX11WindowDestroyed(const void* sdlSystemMessage, unsigned long x11Window);

// Waits until the display has answered every request made so far, so that its refusals reach
// the handlers installed above.
void settleX11Errors();

}  // namespace codon
