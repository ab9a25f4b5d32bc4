// Watches the windows made on an X display's root window, for the window tests: each window
// made, named, shown and destroyed is printed as it happens, so that a test can tell a window
// that flashed up and vanished from the one that stayed.
// Usage: window_watch CLASS (with DISPLAY set); prints "ready" once it watches, then one line per
// event: "create ID WxH", "named ID" (its WM_CLASS class became CLASS), "map ID", "destroy ID".
// It ends at SIGTERM or SIGINT, or when the display goes away.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) { stopRequested = 1; }

// A window may be destroyed between its CreateNotify and our look at it: the errors that look
// then meets are expected, and are not the watch's failure.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

bool hasClass(Display* display, Window window, const std::string& wanted) {
    XClassHint hint{};
    if (XGetClassHint(display, window, &hint) == 0) return false;
    const bool same = hint.res_class != nullptr && wanted == hint.res_class;
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return same;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: window_watch CLASS\n", stderr);
        return 2;
    }
    const std::string wantedClass = argv[1];
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("window_watch: cannot open the display\n", stderr);
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    std::signal(SIGTERM, requestStop);
    std::signal(SIGINT, requestStop);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::puts("ready");

    std::set<Window> named;
    const auto lookAtClass = [&](Window window) {
        if (named.count(window) == 0 && hasClass(display, window, wantedClass)) {
            named.insert(window);
            std::printf("named 0x%lx\n", window);
        }
    };
    const auto take = [&](XEvent& event) {
        switch (event.type) {
        case CreateNotify: {
            const XCreateWindowEvent& made = event.xcreatewindow;
            std::printf("create 0x%lx %dx%d\n", made.window, made.width, made.height);
            // Its class may be set before or after this look; PropertyNotify tells of after.
            XSelectInput(display, made.window, PropertyChangeMask);
            lookAtClass(made.window);
            break;
        }
        case PropertyNotify:
            if (event.xproperty.atom == XA_WM_CLASS) lookAtClass(event.xproperty.window);
            break;
        case MapNotify:
            lookAtClass(event.xmap.window);
            std::printf("map 0x%lx\n", event.xmap.window);
            break;
        case DestroyNotify:
            std::printf("destroy 0x%lx\n", event.xdestroywindow.window);
            break;
        default:
            break;
        }
    };
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    XEvent event;
    while (!stopRequested) {
        if (XPending(display) == 0) {
            // Woken by an event, or after a short while to look at the stop request.
            poll(&connection, 1, 100);
            continue;
        }
        XNextEvent(display, &event);
        take(event);
    }
    // Everything that happened before the stop is told: the round trip brings in every event
    // the server sent before it.
    XSync(display, False);
    while (XPending(display) != 0) {
        XNextEvent(display, &event);
        take(event);
    }
    std::puts("stopped");
    XCloseDisplay(display);
    return 0;
}
