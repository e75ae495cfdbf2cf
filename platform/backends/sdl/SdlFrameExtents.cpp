// How large the X window manager's frame around a window is, asked of it
// once with a window that never shows.

#include "SdlBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

#include <cstring>

namespace host {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// How long the window manager has to tell the size of its frame.
const Uint32 kFrameWaitMilliseconds = 250;

// The _NET_FRAME_EXTENTS of an X window: left, right, top and bottom.
bool ReadFrameExtents(Display* pDisplay, Window window, Atom extentsAtom, SFrameExtents& extents)
{
    Atom type = None;
    int nFormat = 0;
    unsigned long nItems = 0;
    unsigned long nAfter = 0;
    unsigned char* pData = nullptr;
    if (XGetWindowProperty(pDisplay, window, extentsAtom, 0, 4, False, XA_CARDINAL, &type, &nFormat, &nItems, &nAfter,
                           &pData) != Success)
        return false;
    bool bRead = type == XA_CARDINAL && nFormat == 32 && nItems == 4 && pData != nullptr;
    if (bRead) {
        // Xlib hands 32-bit items over as longs.
        const long* pValues = reinterpret_cast<const long*>(pData);
        for (int i = 0; i < 4; ++i)
            bRead = bRead && pValues[i] >= 0 && pValues[i] < 1000;
        if (bRead)
            extents = SFrameExtents{int32_t(pValues[0]), int32_t(pValues[2]), int32_t(pValues[1]), int32_t(pValues[3])};
    }
    if (pData != nullptr)
        XFree(pData);
    return bRead;
}

bool AskX11FrameExtents(Display* pDisplay, Window window, SFrameExtents& extents)
{
    const Window root = DefaultRootWindow(pDisplay);
    // A window manager that keeps the desktop's conventions names itself on
    // the root window; without one nothing frames a window at all.
    const Atom checkAtom = XInternAtom(pDisplay, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int nFormat = 0;
    unsigned long nItems = 0;
    unsigned long nAfter = 0;
    unsigned char* pData = nullptr;
    const bool bManaged = XGetWindowProperty(pDisplay, root, checkAtom, 0, 1, False, XA_WINDOW, &type, &nFormat,
                                             &nItems, &nAfter, &pData) == Success &&
                          type == XA_WINDOW && nItems == 1;
    if (pData != nullptr)
        XFree(pData);
    if (!bManaged)
        return false;
    // The window manager sets the extents it would give the window, which
    // is not mapped and never shows.
    const Atom extentsAtom = XInternAtom(pDisplay, "_NET_FRAME_EXTENTS", False);
    XEvent request = {};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = XInternAtom(pDisplay, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(pDisplay, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    const Uint32 nStart = SDL_GetTicks();
    do {
        XSync(pDisplay, False);
        if (ReadFrameExtents(pDisplay, window, extentsAtom, extents))
            return true;
        SDL_Delay(2);
    } while (SDL_GetTicks() - nStart < kFrameWaitMilliseconds);
    return false;
}

}  // namespace
#endif

bool CSdlBackend::AskFrameExtents(SFrameExtents& extents)
{
    bool bKnown = false;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0)
        return false;
    // A window made as the host's framed windows are, so that the window
    // manager decorates it alike: resizable, so that its frame has the handle
    // a resizable window gets.
    SDL_Window* pProbe = SDL_CreateWindow("", 0, 0, 64, 64, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (pProbe == nullptr)
        return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(pProbe, &info) && info.subsystem == SDL_SYSWM_X11)
        bKnown = AskX11FrameExtents(info.info.x11.display, info.info.x11.window, extents);
    SDL_DestroyWindow(pProbe);
#else
    (void)extents;
#endif
    return bKnown;
}

bool CSdlBackend::GetFrameExtents(SFrameExtents& extents)
{
    if (m_frameState == kClosed)
        m_frameState = OpenDisplay() && AskFrameExtents(m_frameExtents) ? kOpen : kUnavailable;
    if (m_frameState != kOpen)
        return false;
    extents = m_frameExtents;
    return true;
}

}  // namespace host
