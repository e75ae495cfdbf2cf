// Asks the window manager to add or remove a state of an X window, the way a
// pager or a title-bar button does: a _NET_WM_STATE message to the root.
//   xstate <window id> add|remove fullscreen|maximized

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    const bool bAdd = argc == 4 && std::strcmp(argv[2], "add") == 0;
    const bool bRemove = argc == 4 && std::strcmp(argv[2], "remove") == 0;
    const bool bFullScreen = argc == 4 && std::strcmp(argv[3], "fullscreen") == 0;
    const bool bMaximized = argc == 4 && std::strcmp(argv[3], "maximized") == 0;
    if ((!bAdd && !bRemove) || (!bFullScreen && !bMaximized)) {
        std::fprintf(stderr, "usage: xstate <window id> add|remove fullscreen|maximized\n");
        return 2;
    }
    Display* pDisplay = XOpenDisplay(nullptr);
    if (pDisplay == nullptr) {
        std::fprintf(stderr, "xstate: cannot open the display\n");
        return 1;
    }
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(std::strtoul(argv[1], nullptr, 0));
    event.xclient.message_type = XInternAtom(pDisplay, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = bAdd ? 1 : 0;
    if (bFullScreen) {
        event.xclient.data.l[1] = long(XInternAtom(pDisplay, "_NET_WM_STATE_FULLSCREEN", False));
    } else {
        event.xclient.data.l[1] = long(XInternAtom(pDisplay, "_NET_WM_STATE_MAXIMIZED_VERT", False));
        event.xclient.data.l[2] = long(XInternAtom(pDisplay, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    }
    // The source: a pager, as a user's own request.
    event.xclient.data.l[3] = 2;
    const Status sent = XSendEvent(pDisplay, DefaultRootWindow(pDisplay), False,
                                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XCloseDisplay(pDisplay);
    if (sent == 0) {
        std::fprintf(stderr, "xstate: the message could not be sent\n");
        return 1;
    }
    return 0;
}
