// Drops a file onto an X window the way a file manager does, through the XDND protocol: enter,
// position, drop, then the file's URI handed over as the XdndSelection, until the window says it
// has finished. For the window tests, which have no file manager to drag from.
// Usage: drop_file WINDOW-ID FILE (with DISPLAY set; FILE an absolute path)
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Plays the source side of one drag and drop, with the target window doing the receiving. main
// claims the selection for a tiny window of its own, reads which protocol version the target
// announces, then sends enter and position and leaves the rest to an event loop. In that loop an
// accepting status triggers the drop, selection requests are answered with the URI, and a finished
// message ends the run with 0. A refusal, silence or a failed setup gives 1, wrong usage 2. The
// atoms belong to the server behind the display, so they are looked up once it is open.
struct Atoms {
    Atom aware, enter, position, status, drop, finished, selection, actionCopy, uriList;
    explicit Atoms(Display* display)
        : aware(XInternAtom(display, "XdndAware", False)),
          enter(XInternAtom(display, "XdndEnter", False)),
          position(XInternAtom(display, "XdndPosition", False)),
          status(XInternAtom(display, "XdndStatus", False)),
          drop(XInternAtom(display, "XdndDrop", False)),
          finished(XInternAtom(display, "XdndFinished", False)),
          selection(XInternAtom(display, "XdndSelection", False)),
          actionCopy(XInternAtom(display, "XdndActionCopy", False)),
          uriList(XInternAtom(display, "text/uri-list", False)) {}
};

// Format 32 data travels in an array of long, even where a long has 64 bits. With an empty event
// mask the server delivers the event to the client that created the target window.
void send(Display* display, Window target, Atom type, long l0, long l1, long l2, long l3, long l4) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

// The file's URI, its bytes escaped where a URI may not hold them.
std::string uriOf(const std::string& path) {
    std::string uri = "file://";
    for (unsigned char c : path) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
            c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            // A percent sign, two digits and the terminating null.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    // In text/uri-list every line ends in CR LF, a single one included.
    return uri + "\r\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: drop_file WINDOW-ID FILE\n", stderr);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("drop_file: cannot open the display\n", stderr);
        return 1;
    }
    // Base 0 takes the ID in decimal or, with 0x in front, in hexadecimal.
    const Window target = std::strtoul(argv[1], nullptr, 0);
    const std::string uri = uriOf(argv[2]);
    const Atoms atoms(display);
    // Never mapped: it only serves as the drag's identity and as owner of the selection.
    const Window source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    // Owned before the first message goes out, so the target can ask for the data at any point of
    // the drag.
    XSetSelectionOwner(display, atoms.selection, source, CurrentTime);

    // The protocol's version is the lower of the target's and ours (5).
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* value = nullptr;
    long version = 5;
    // A window without the property still gives Success, with a count of 0, so both are tested.
    if (XGetWindowProperty(display, target, atoms.aware, 0, 1, False, XA_ATOM, &type, &format, &count,
                           &left, &value) != Success ||
        count == 0) {
        std::fputs("drop_file: the window takes no drops (no XdndAware)\n", stderr);
        return 1;
    }
    // Format 32 properties come back as an array of longs, hence the read through an Atom pointer.
    // A target announcing 3 gives 3, one announcing 6 gives 5.
    version = std::min(version, static_cast<long>(*reinterpret_cast<Atom*>(value)));
    XFree(value);

    XWindowAttributes attributes{};
    XGetWindowAttributes(display, target, &attributes);
    int rootX = 0, rootY = 0;
    Window child = 0;
    // The position message carries root window coordinates, so the middle of the target is
    // translated from its own.
    XTranslateCoordinates(display, target, DefaultRootWindow(display), attributes.width / 2,
                          attributes.height / 2, &rootX, &rootY, &child);

    // The version sits in the top byte, 5 giving 0x05000000. The low bit stays 0 because the
    // offered types fit in the message's own three slots; one is used.
    send(display, target, atoms.enter, static_cast<long>(source), version << 24,
         static_cast<long>(atoms.uriList), 0, 0);
    // x goes in the upper 16 bits and y in the lower: (300, 200) is sent as 0x012C00C8.
    send(display, target, atoms.position, static_cast<long>(source), 0, (rootX << 16) | rootY, CurrentTime,
         static_cast<long>(atoms.actionCopy));

    // One deadline for the whole exchange, not for each answer.
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool dropped = false;
    while (std::chrono::steady_clock::now() < giveUpAt) {
        // XNextEvent blocks on an empty queue and would overrun the deadline, so it is called only
        // when an event is waiting.
        if (XPending(display) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        XEvent event{};
        XNextEvent(display, &event);
        // A target may send more than one status; dropped keeps a later one from sending a second
        // drop.
        if (event.type == ClientMessage && event.xclient.message_type == atoms.status && !dropped) {
            // Bit 0 of the second item says whether the target would accept the drop here.
            if ((event.xclient.data.l[1] & 1) == 0) {
                std::fputs("drop_file: the window refuses the drop\n", stderr);
                return 1;
            }
            send(display, target, atoms.drop, static_cast<long>(source), 0, CurrentTime, 0, 0);
            dropped = true;
        } else if (event.type == SelectionRequest) {
            const XSelectionRequestEvent& request = event.xselectionrequest;
            XEvent reply{};
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = request.requestor;
            reply.xselection.selection = request.selection;
            reply.xselection.target = request.target;
            reply.xselection.time = request.time;
            // None tells the requestor that the conversion was refused. It stands for any type but
            // the URI list, so every request gets an answer.
            reply.xselection.property = None;
            if (request.target == atoms.uriList) {
                // The data is stored on the requestor's window before the notification is sent,
                // since the requestor reads it on that notice.
                XChangeProperty(display, request.requestor, request.property, atoms.uriList, 8,
                                PropModeReplace, reinterpret_cast<const unsigned char*>(uri.data()),
                                static_cast<int>(uri.size()));
                reply.xselection.property = request.property;
            }
            XSendEvent(display, request.requestor, False, NoEventMask, &reply);
            XFlush(display);
        } else if (event.type == ClientMessage && event.xclient.message_type == atoms.finished) {
            // Closing the connection destroys the source window and gives up the selection, so it
            // waits until the target has finished.
            XCloseDisplay(display);
            return 0;
        }
    }
    std::fputs(dropped ? "drop_file: the window never finished the drop\n"
                       : "drop_file: the window never answered\n",
               stderr);
    return 1;
}
