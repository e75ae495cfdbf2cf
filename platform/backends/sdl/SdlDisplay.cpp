// The SDL backend's display: opening it, the desktop, the windows and what
// the window manager and the user do to them.

#include "SdlBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace host {

namespace {

// How long ShowWindow waits for the window manager to hand the new window
// the keyboard focus before it goes on without.
const Uint32 kFocusWaitMilliseconds = 250;

#if defined(SDL_VIDEO_DRIVER_X11)
// The X server went away. Xlib's own handler would exit normally, and the
// windows' destructors would then wait for the dead server's answers forever,
// spinning; the program ends at once instead, with what it wrote flushed.
int OnDisplayLost(Display*)
{
    std::fprintf(stderr, "%s: the display was lost; the program ends\n", program_invocation_short_name);
    std::fflush(nullptr);
    _exit(1);
}

// The X windows this program made, and those of them that another client
// destroyed: SDL's next request on one fails, and Xlib's own handler would
// end the program with a report; such a window is closed instead.
std::vector<unsigned long> s_ownWindows;
std::vector<unsigned long> s_lostWindows;
size_t s_nLostReported = 0;
XErrorHandler s_pfnNextErrorHandler = nullptr;

bool Holds(const std::vector<unsigned long>& windows, unsigned long window)
{
    for (unsigned long each : windows) {
        if (each == window)
            return true;
    }
    return false;
}

int OnXError(Display* pDisplay, XErrorEvent* pError)
{
    if (pError->error_code == BadWindow && Holds(s_ownWindows, pError->resourceid)) {
        if (!Holds(s_lostWindows, pError->resourceid))
            s_lostWindows.push_back(pError->resourceid);
        return 0;
    }
    return s_pfnNextErrorHandler != nullptr ? s_pfnNextErrorHandler(pDisplay, pError) : 0;
}

unsigned long XWindowOf(SDL_Window* pWindow)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(pWindow, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
        return info.info.x11.window;
    return 0;
}
#endif

}  // namespace

bool CSdlBackend::OpenDisplay()
{
    if (m_state == kClosed) {
        // SDL's OpenGL path costs four times the software one for a present.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // Without a desktop to talk to, only a console's own display can serve;
        // SDL would otherwise settle for an invisible offscreen one. An X
        // display named alone is the one to use, without trying Wayland first.
        const char* szX11 = std::getenv("DISPLAY");
        const char* szWayland = std::getenv("WAYLAND_DISPLAY");
        const bool bDriverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
        if (!bDriverChosen && szX11 == nullptr && szWayland == nullptr)
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "kmsdrm");
        else if (!bDriverChosen && szWayland == nullptr)
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        bool bOpen = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (bOpen && !bDriverChosen &&
            (std::strcmp(SDL_GetCurrentVideoDriver(), "offscreen") == 0 ||
             std::strcmp(SDL_GetCurrentVideoDriver(), "dummy") == 0)) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            bOpen = false;
        }
        // What a user can act on, not SDL's own words: where no display was
        // named there is none, else the one named cannot be reached.
        std::string why;
        if (!bOpen && bDriverChosen)
            why = std::string("the video driver \"") + std::getenv("SDL_VIDEODRIVER") + "\" cannot open a display";
        else if (!bOpen && (szX11 != nullptr || szWayland != nullptr))
            why = std::string("the display \"") + (szWayland != nullptr ? szWayland : szX11) + "\" cannot be opened";
        else if (!bOpen)
            why = "there is no display (start it from a graphical desktop)";
        if (why.empty()) {
            m_state = kOpen;
            ReadScaleSettings();
#if defined(SDL_VIDEO_DRIVER_X11)
            if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
                XSetIOErrorHandler(OnDisplayLost);
                s_pfnNextErrorHandler = XSetErrorHandler(OnXError);
            }
#endif
        } else {
            std::fprintf(stderr, "%s: cannot open a window: %s\n", program_invocation_short_name, why.c_str());
            m_state = kUnavailable;
        }
    }
    return m_state == kOpen;
}

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// The desktop's Xft.dpi among the X server's resources; 0 where it names none.
int32_t ReadXftDpi()
{
    Display* pDisplay = XOpenDisplay(nullptr);
    if (pDisplay == nullptr)
        return 0;
    int32_t nDpi = 0;
    if (const char* szResources = XResourceManagerString(pDisplay)) {
        const std::string resources = std::string("\n") + szResources;
        const size_t nAt = resources.find("\nXft.dpi:");
        if (nAt != std::string::npos)
            nDpi = int32_t(std::strtol(resources.c_str() + nAt + 9, nullptr, 10));
    }
    XCloseDisplay(pDisplay);
    return nDpi > 0 && nDpi < 96 * 100 ? nDpi : 0;
}
#endif

}  // namespace

void CSdlBackend::ReadScaleSettings()
{
    const char* szScaling = std::getenv("QUORVEL_SCALING");
    if (szScaling != nullptr && !ParsePictureScaling(szScaling, m_scaling))
        std::fprintf(stderr,
                     "quorvel host: QUORVEL_SCALING=%s is not understood (integer, aspect or stretch); using integer\n",
                     szScaling);
    int32_t nScale = 0;
    const char* szScale = std::getenv("QUORVEL_SCALE");
    if (szScale != nullptr && !ParseDisplayScale(szScale, nScale)) {
        std::fprintf(stderr, "quorvel host: QUORVEL_SCALE=%s is not understood (1 to %d, or auto); using auto\n",
                     szScale, int(kMaxDisplayScale));
        nScale = 0;
    }
    if (nScale == 0) {
        int32_t nDpi = 0;
#if defined(SDL_VIDEO_DRIVER_X11)
        if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0)
            nDpi = ReadXftDpi();
#endif
        const char* szGdkScale = std::getenv("GDK_SCALE");
        const int32_t nGdkScale = szGdkScale != nullptr ? int32_t(std::strtol(szGdkScale, nullptr, 10)) : 0;
        nScale = DesktopScale(nDpi, nGdkScale);
    }
    m_nScale = nScale;
    m_statePath.clear();
    if (IsWindowStateKept())
        m_statePath = WindowStatePath(WindowStateName(program_invocation_short_name));
}

bool CSdlBackend::RecallWindow(const SNativeWindow& window, SWindowState& state) const
{
    const SRect& rc = window.m_rcClient;
    return window.m_bFramed && !m_statePath.empty() && ReadWindowState(m_statePath, state) &&
           state.m_nProgramWidth == rc.GetWidth() && state.m_nProgramHeight == rc.GetHeight();
}

void CSdlBackend::NoteNormalPlaces()
{
    for (auto& entry : m_normalPlaces) {
        SDL_Window* pWindow = Find(entry.first);
        const Uint32 nNotNormal = SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED |
                                  SDL_WINDOW_HIDDEN;
        if (pWindow == nullptr || (SDL_GetWindowFlags(pWindow) & nNotNormal) != 0)
            continue;
        SPlace& place = entry.second;
        SDL_GetWindowPosition(pWindow, &place.m_nX, &place.m_nY);
        SDL_GetWindowSize(pWindow, &place.m_nWidth, &place.m_nHeight);
    }
}

void CSdlBackend::RememberWindow(const SNativeWindow& window, SDL_Window* pWindow)
{
    auto it = m_normalPlaces.find(window.m_id);
    // The program's own full-screen mode is not the player's doing.
    if (it == m_normalPlaces.end() || m_statePath.empty() || m_programFullScreen.count(window.m_id) != 0)
        return;
    NoteNormalPlaces();
    SWindowState state;
    state.m_nProgramWidth = window.m_rcClient.GetWidth();
    state.m_nProgramHeight = window.m_rcClient.GetHeight();
    state.m_nX = it->second.m_nX;
    state.m_nY = it->second.m_nY;
    state.m_nWidth = std::max(it->second.m_nWidth, state.m_nProgramWidth);
    state.m_nHeight = std::max(it->second.m_nHeight, state.m_nProgramHeight);
    state.m_bFullScreen = (SDL_GetWindowFlags(pWindow) & SDL_WINDOW_FULLSCREEN) != 0;
    // Not being able to keep it costs the player the next run's place alone.
    WriteWindowState(m_statePath, state);
}

bool CSdlBackend::IsEnlarged(SDL_Window* pWindow)
{
    return (SDL_GetWindowFlags(pWindow) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) != 0;
}

void CSdlBackend::ToggleHostFullScreen(unsigned nSdlWindowId)
{
    const WindowId id = FindId(nSdlWindowId);
    SDL_Window* pWindow = Find(id);
    if (pWindow == nullptr || m_programFullScreen.count(id) != 0)
        return;
    // SDL gives the window its size and place back when it leaves.
    if ((SDL_GetWindowFlags(pWindow) & SDL_WINDOW_FULLSCREEN) != 0)
        SDL_SetWindowFullscreen(pWindow, 0);
    else
        SDL_SetWindowFullscreen(pWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

SRect CSdlBackend::GetDesktopRect()
{
    SDL_Rect bounds = {0, 0, 0, 0};
    if (OpenDisplay())
        SDL_GetDisplayBounds(0, &bounds);
    return SRect{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
}

SRect CSdlBackend::GetWorkArea()
{
    SDL_Rect bounds = {0, 0, 0, 0};
    if (OpenDisplay() && SDL_GetDisplayUsableBounds(0, &bounds) != 0)
        SDL_GetDisplayBounds(0, &bounds);
    return SRect{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
}

SDL_Window* CSdlBackend::Find(WindowId id) const
{
    auto it = m_windows.find(id);
    return it != m_windows.end() ? it->second : nullptr;
}

WindowId CSdlBackend::FindId(unsigned nSdlWindowId) const
{
    for (const auto& entry : m_windows) {
        if (SDL_GetWindowID(entry.second) == nSdlWindowId)
            return entry.first;
    }
    return 0;
}

void CSdlBackend::CreateNativeWindow(const SNativeWindow& window)
{
    NoteClientArea(window);
    if (!OpenDisplay())
        return;
    // The window manager draws the frame; SDL's window is the client area.
    // The player may make a framed window larger; the program's own size is
    // the least, which its picture fills.
    Uint32 nFlags = SDL_WINDOW_HIDDEN;
    if (!window.m_bFramed)
        nFlags |= SDL_WINDOW_BORDERLESS;
    else
        nFlags |= SDL_WINDOW_RESIZABLE;
    const SRect& rc = window.m_rcClient;
    // At the desktop's scale the window is larger by it, centred where the
    // program put its client area, as far as the work area holds it.
    const SRect work = GetWorkArea();
    const int32_t nScale = FittingScale(m_nScale, rc.GetWidth(), rc.GetHeight(), work.GetWidth(), work.GetHeight());
    const SOffset offset{rc.GetWidth() * (nScale - 1) / 2, rc.GetHeight() * (nScale - 1) / 2};
    // A window manager puts the frame's corner where the window asks to be,
    // so a window that knows its frame asks for the frame's place.
    int32_t x = rc.m_nLeft - offset.m_nX;
    int32_t y = rc.m_nTop - offset.m_nY;
    if (nScale > 1) {
        x = std::clamp(x, work.m_nLeft, std::max(work.m_nLeft, work.m_nRight - rc.GetWidth() * nScale));
        y = std::clamp(y, work.m_nTop, std::max(work.m_nTop, work.m_nBottom - rc.GetHeight() * nScale));
    }
    SOffset placed{rc.m_nLeft - x, rc.m_nTop - y};
    int32_t nWidth = rc.GetWidth() * nScale;
    int32_t nHeight = rc.GetHeight() * nScale;
    // What the player made of it last time wins over the desktop's scale;
    // a place on no screen there is now is not used.
    SWindowState state;
    const bool bRecalled = RecallWindow(window, state);
    if (bRecalled) {
        nWidth = state.m_nWidth;
        nHeight = state.m_nHeight;
        placed = SOffset{(nWidth - rc.GetWidth()) / 2, (nHeight - rc.GetHeight()) / 2};
        x = rc.m_nLeft - placed.m_nX;
        y = rc.m_nTop - placed.m_nY;
        std::vector<SRect> screens;
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
            SDL_Rect bounds;
            if (SDL_GetDisplayBounds(i, &bounds) == 0)
                screens.push_back(SRect{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h});
        }
        if (IsOnAScreen(SRect{state.m_nX, state.m_nY, state.m_nX + nWidth, state.m_nY + nHeight}, screens)) {
            x = state.m_nX;
            y = state.m_nY;
        }
    }
    const SPlace normal{x, y, nWidth, nHeight};
    SFrameExtents extents;
    if (window.m_bFramed && GetFrameExtents(extents)) {
        x -= extents.m_nLeft;
        y -= extents.m_nTop;
    }
    SDL_Window* pWindow = SDL_CreateWindow(window.m_title.c_str(), x, y, nWidth, nHeight, nFlags);
    if (pWindow == nullptr) {
        std::fprintf(stderr, "quorvel host: SDL could not make a window (%s)\n", SDL_GetError());
        return;
    }
    if (window.m_bFramed)
        SDL_SetWindowMinimumSize(pWindow, rc.GetWidth(), rc.GetHeight());
    // A renderer of OpenGL makes the window anew, before its X window is known.
    MakeRenderer(window.m_id, pWindow);
    m_windows[window.m_id] = pWindow;
    m_offsets[window.m_id] = placed;
    if (window.m_bFramed)
        m_normalPlaces[window.m_id] = normal;
    // Shown, it goes full screen over the desktop as the player left it.
    if (bRecalled && state.m_bFullScreen)
        m_fullScreenWhenShown.insert(window.m_id);
#if defined(SDL_VIDEO_DRIVER_X11)
    if (const unsigned long nXWindow = XWindowOf(pWindow))
        s_ownWindows.push_back(nXWindow);
#endif
}

void CSdlBackend::SetNativeWindowIcon(const SNativeWindow& window, const SIcon& icon)
{
    SDL_Window* pWindow = Find(window.m_id);
    if (pWindow == nullptr || icon.m_nWidth <= 0 || icon.m_nHeight <= 0 ||
        icon.m_pixels.size() != size_t(icon.m_nWidth) * size_t(icon.m_nHeight))
        return;
    // SDL copies the pixels into the window's icon property.
    SDL_Surface* pIcon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(icon.m_pixels.data()), icon.m_nWidth,
                                                            icon.m_nHeight, 32, icon.m_nWidth * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
    if (pIcon == nullptr)
        return;
    SDL_SetWindowIcon(pWindow, pIcon);
    SDL_FreeSurface(pIcon);
}

void CSdlBackend::DestroyNativeWindow(const SNativeWindow& window)
{
    if (SDL_Window* pWindow = Find(window.m_id)) {
#if defined(SDL_VIDEO_DRIVER_X11)
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        const bool bX11 = SDL_GetWindowWMInfo(pWindow, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
        // SDL hides a window before it destroys it and waits for the news
        // that it is unmapped, which a window already gone never sends: the
        // news is put in its queue beforehand.
        if (bX11 && Holds(s_lostWindows, info.info.x11.window)) {
            XEvent unmapped = {};
            unmapped.xunmap.type = UnmapNotify;
            unmapped.xunmap.display = info.info.x11.display;
            unmapped.xunmap.event = info.info.x11.window;
            unmapped.xunmap.window = info.info.x11.window;
            XPutBackEvent(info.info.x11.display, &unmapped);
        }
#endif
        RememberWindow(window, pWindow);
        DestroyRenderer(window.m_id);
        SDL_DestroyWindow(pWindow);
        m_windows.erase(window.m_id);
        m_offsets.erase(window.m_id);
        m_normalPlaces.erase(window.m_id);
        m_fullScreenWhenShown.erase(window.m_id);
        m_programFullScreen.erase(window.m_id);
#if defined(SDL_VIDEO_DRIVER_X11)
        // The answer to destroying a window already gone must come while the
        // handler that expects it is in place, not at SDL's end, which puts
        // Xlib's own back.
        if (bX11)
            XSync(info.info.x11.display, False);
#endif
    }
}

bool CSdlBackend::ShowNativeWindow(const SNativeWindow& window)
{
    SDL_Window* pWindow = Find(window.m_id);
    if (pWindow == nullptr)
        return false;
    SDL_ShowWindow(pWindow);
    if (m_fullScreenWhenShown.erase(window.m_id) != 0)
        SDL_SetWindowFullscreen(pWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_RaiseWindow(pWindow);
    const Uint32 nStart = SDL_GetTicks();
    while ((SDL_GetWindowFlags(pWindow) & SDL_WINDOW_INPUT_FOCUS) == 0 &&
           SDL_GetTicks() - nStart < kFocusWaitMilliseconds) {
        SDL_PumpEvents();
        SDL_Delay(2);
    }
    return (SDL_GetWindowFlags(pWindow) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void CSdlBackend::HideNativeWindow(const SNativeWindow& window)
{
    if (SDL_Window* pWindow = Find(window.m_id))
        SDL_HideWindow(pWindow);
}

void CSdlBackend::MoveNativeWindow(const SNativeWindow& window)
{
    NoteClientArea(window);
    SDL_Window* pWindow = Find(window.m_id);
    // A window the player made full screen or maximized stays so.
    if (pWindow == nullptr || IsEnlarged(pWindow))
        return;
    const SRect& rc = window.m_rcClient;
    int nWidth = 0;
    int nHeight = 0;
    SDL_GetWindowSize(pWindow, &nWidth, &nHeight);
    // The picture keeps the scale it is shown at, the window its centre.
    const SOffset& was = m_offsets[window.m_id];
    const int32_t nOldWidth = std::max(1, nWidth - 2 * was.m_nX);
    const int32_t nScale = std::max(1, nWidth / nOldWidth);
    const SOffset offset{rc.GetWidth() * (nScale - 1) / 2, rc.GetHeight() * (nScale - 1) / 2};
    m_offsets[window.m_id] = offset;
    if (window.m_bFramed)
        SDL_SetWindowMinimumSize(pWindow, rc.GetWidth(), rc.GetHeight());
    SDL_SetWindowPosition(pWindow, rc.m_nLeft - offset.m_nX, rc.m_nTop - offset.m_nY);
    SDL_SetWindowSize(pWindow, rc.GetWidth() * nScale, rc.GetHeight() * nScale);
}

void CSdlBackend::SetNativeFullScreen(const SNativeWindow& window, int32_t nWidth, int32_t nHeight)
{
    NoteClientArea(window);
    SDL_Window* pWindow = Find(window.m_id);
    if (pWindow == nullptr)
        return;
    if (window.m_bFullScreen) {
        m_programFullScreen.insert(window.m_id);
        SDL_SetWindowSize(pWindow, nWidth, nHeight);
        SDL_SetWindowFullscreen(pWindow, SDL_WINDOW_FULLSCREEN);
    } else {
        m_programFullScreen.erase(window.m_id);
        SDL_SetWindowFullscreen(pWindow, 0);
        MoveNativeWindow(window);
    }
}

void CSdlBackend::WaitForEvents(uint32_t nMilliseconds)
{
    // Looks without taking: the events stay queued for PumpEvents.
    if (m_state == kOpen)
        SDL_WaitEventTimeout(nullptr, int(nMilliseconds));
}

void CSdlBackend::PumpEvents(std::vector<SBackendEvent>& events)
{
    if (m_state != kOpen)
        return;
    SDL_Event event;
#if defined(SDL_VIDEO_DRIVER_X11)
    // A window destroyed from outside is closed as its close button would,
    // once; the program's own destroy of it then fails quietly.
    for (; s_nLostReported < s_lostWindows.size(); ++s_nLostReported) {
        for (const auto& entry : m_windows) {
            if (XWindowOf(entry.second) == s_lostWindows[s_nLostReported])
                events.push_back(SBackendEvent{SBackendEvent::kCloseRequested, entry.first, 0, 0});
        }
    }
#endif
    for (const unsigned nSdlWindowId : m_pendingToggles)
        ToggleHostFullScreen(nSdlWindowId);
    m_pendingToggles.clear();
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)
            ApplyKeyEvent(event.key);
        ApplyPointerEvent(event);
        if (event.type != SDL_WINDOWEVENT)
            continue;
        const WindowId id = FindId(event.window.windowID);
        if (id == 0)
            continue;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            events.push_back(SBackendEvent{SBackendEvent::kFocusGained, id, 0, 0});
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            events.push_back(SBackendEvent{SBackendEvent::kFocusLost, id, 0, 0});
            break;
        case SDL_WINDOWEVENT_CLOSE:
            events.push_back(SBackendEvent{SBackendEvent::kCloseRequested, id, 0, 0});
            break;
        case SDL_WINDOWEVENT_MOVED: {
            // Full screen or maximized, the window is not where the program's is.
            SDL_Window* pWindow = Find(id);
            if (pWindow == nullptr || IsEnlarged(pWindow))
                break;
            const SOffset& offset = m_offsets[id];
            events.push_back(SBackendEvent{SBackendEvent::kMoved, id, event.window.data1 + offset.m_nX,
                                           event.window.data2 + offset.m_nY});
            break;
        }
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            // The window surface still holds the last frame shown; a
            // renderer's output is drawn anew at the next present.
            auto rendered = m_rendered.find(id);
            if (rendered != m_rendered.end() && event.window.event == SDL_WINDOWEVENT_EXPOSED &&
                rendered->second.m_pTexture != nullptr && !rendered->second.m_bRedraw)
                Redraw(rendered->second);
            else if (rendered != m_rendered.end())
                rendered->second.m_bRedraw = true;
            else if (SDL_Window* pWindow = Find(id);
                     pWindow != nullptr && event.window.event == SDL_WINDOWEVENT_EXPOSED)
                SDL_UpdateWindowSurface(pWindow);
            break;
        }
        default:
            break;
        }
    }
    NoteNormalPlaces();
}

}  // namespace host
