#include "SdlBackend.h"

#include "backends/Backends.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace host {

namespace {

// How long ShowWindow waits for the window manager to hand the new window
// the keyboard focus before it goes on without.
const Uint32 kFocusWaitMilliseconds = 250;
// How long the window manager has to tell the size of its frame.
const Uint32 kFrameWaitMilliseconds = 250;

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
#endif

// The backend's key codes are SDL's scan codes.
static_assert(int(SDL_SCANCODE_A) == int(kKeyA) && int(SDL_SCANCODE_0) == int(kKey0) &&
                  int(SDL_SCANCODE_F12) == int(kKeyF12) && int(SDL_SCANCODE_KP_0) == int(kKeyPad0) &&
                  int(SDL_SCANCODE_F15) == int(kKeyF15) && int(SDL_SCANCODE_MUTE) == int(kKeyMute) &&
                  int(SDL_SCANCODE_INTERNATIONAL5) == int(kKeyInternational5) &&
                  int(SDL_SCANCODE_SYSREQ) == int(kKeySysReq) && int(SDL_SCANCODE_RGUI) == int(kKeyRightGui) &&
                  int(SDL_SCANCODE_AUDIONEXT) == int(kKeyNextTrack) &&
                  int(SDL_SCANCODE_MEDIASELECT) == int(kKeyMediaSelect) && int(SDL_SCANCODE_MAIL) == int(kKeyMail) &&
                  int(SDL_SCANCODE_AC_BOOKMARKS) == int(kKeyBrowserFavorites) &&
                  int(SDL_SCANCODE_SLEEP) == int(kKeySleep) && int(SDL_NUM_SCANCODES) == int(kKeyCodeCount),
              "SDL's scan codes are the backend's key codes");
static_assert(SDL_HAT_UP == SJoystickReading::kHatUp && SDL_HAT_RIGHT == SJoystickReading::kHatRight &&
                  SDL_HAT_DOWN == SJoystickReading::kHatDown && SDL_HAT_LEFT == SJoystickReading::kHatLeft,
              "SDL's hat directions are the backend's");

Uint32 SdlFormatOf(EPixelFormat format)
{
    switch (format) {
    case EPixelFormat::kRgb565:
        return SDL_PIXELFORMAT_RGB565;
    case EPixelFormat::kRgb555:
        return SDL_PIXELFORMAT_RGB555;
    default:
        return SDL_PIXELFORMAT_RGB888;
    }
}

}  // namespace

std::unique_ptr<CBackend> CreateSdlBackend()
{
    return std::make_unique<CSdlBackend>();
}

CSdlBackend::CSdlBackend()
{
    // SDL would turn SIGINT and SIGTERM into a quit event that no window
    // hears, and the program would run on; as any program, it ends on them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

CSdlBackend::~CSdlBackend()
{
    CloseAudio();
    for (auto& entry : m_joysticks)
        SDL_JoystickClose(entry.second.m_pJoystick);
    if (m_joystickState == kOpen)
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    if (m_pAlsa != nullptr)
        dlclose(m_pAlsa);
    for (auto& entry : m_windows)
        SDL_DestroyWindow(entry.second);
    SDL_FreeSurface(m_pScreen);
    if (m_state == kOpen)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

uint64_t CSdlBackend::Now()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000000 + uint64_t(now.tv_nsec);
}

uint32_t CSdlBackend::ReadClock()
{
    uint64_t nNow = Now();
    uint64_t nMillisecond = nNow / 1000000;
    // A loop that reads the clock again and again at once, spinning until the
    // next millisecond, sleeps until that millisecond begins instead: it reads
    // the same values, and the processor rests. A read after real work returns at once.
    const bool bTight = nMillisecond == m_nLastMillisecond.load(std::memory_order_relaxed) &&
                        nNow - m_nLastRead.load(std::memory_order_relaxed) < kTightReadNanoseconds;
    const unsigned nTightReads = bTight ? m_nTightReads.load(std::memory_order_relaxed) + 1 : 0;
    m_nTightReads.store(nTightReads, std::memory_order_relaxed);
    if (nTightReads >= kTightReadsInARow) {
        const uint64_t nBoundary = (nMillisecond + 1) * 1000000;
        const timespec boundary = {time_t(nBoundary / 1000000000), long(nBoundary % 1000000000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &boundary, nullptr) == EINTR) {
        }
        nNow = Now();
        nMillisecond = nNow / 1000000;
    }
    m_nLastMillisecond.store(nMillisecond, std::memory_order_relaxed);
    m_nLastRead.store(nNow, std::memory_order_relaxed);
    return uint32_t(nMillisecond);
}

void CSdlBackend::Sleep(uint32_t nMilliseconds)
{
    // An absolute deadline keeps the overshoot to the scheduler's wake-up
    // latency (about 0.1 ms) instead of adding it to every relative slice.
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += time_t(nMilliseconds / 1000);
    deadline.tv_nsec += long(nMilliseconds % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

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
#if defined(SDL_VIDEO_DRIVER_X11)
            if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0)
                XSetIOErrorHandler(OnDisplayLost);
#endif
        } else {
            std::fprintf(stderr, "%s: cannot open a window: %s\n", program_invocation_short_name, why.c_str());
            m_state = kUnavailable;
        }
    }
    return m_state == kOpen;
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

void CSdlBackend::SetScreen(const SPixelView& screen)
{
    SDL_FreeSurface(m_pScreen);
    m_pScreen = nullptr;
    m_screen = screen;
    m_pShownSurface = nullptr;
    if (screen.m_pPixels == nullptr)
        return;
    // SDL only reads from it, through blits.
    m_pScreen = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(screen.m_pPixels), screen.m_nWidth,
                                                   screen.m_nHeight, BytesPerPixel(screen.m_format) * 8,
                                                   int(screen.m_nPitch), SdlFormatOf(screen.m_format));
    if (m_pScreen != nullptr)
        SDL_SetSurfaceBlendMode(m_pScreen, SDL_BLENDMODE_NONE);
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

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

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
    // manager decorates it alike.
    SDL_Window* pProbe = SDL_CreateWindow("", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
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

void CSdlBackend::CreateNativeWindow(const SNativeWindow& window)
{
    if (!OpenDisplay())
        return;
    // The window manager draws the frame; SDL's window is the client area.
    Uint32 nFlags = SDL_WINDOW_HIDDEN;
    if (!window.m_bFramed)
        nFlags |= SDL_WINDOW_BORDERLESS;
    const SRect& rc = window.m_rcClient;
    // A window manager puts the frame's corner where the window asks to be,
    // so a window that knows its frame asks for the frame's place.
    int32_t x = rc.m_nLeft;
    int32_t y = rc.m_nTop;
    SFrameExtents extents;
    if (window.m_bFramed && GetFrameExtents(extents)) {
        x -= extents.m_nLeft;
        y -= extents.m_nTop;
    }
    SDL_Window* pWindow = SDL_CreateWindow(window.m_title.c_str(), x, y, rc.GetWidth(), rc.GetHeight(), nFlags);
    if (pWindow == nullptr) {
        std::fprintf(stderr, "quorvel host: SDL could not make a window (%s)\n", SDL_GetError());
        return;
    }
    m_windows[window.m_id] = pWindow;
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
        SDL_DestroyWindow(pWindow);
        m_windows.erase(window.m_id);
    }
}

bool CSdlBackend::ShowNativeWindow(const SNativeWindow& window)
{
    SDL_Window* pWindow = Find(window.m_id);
    if (pWindow == nullptr)
        return false;
    SDL_ShowWindow(pWindow);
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
    if (SDL_Window* pWindow = Find(window.m_id)) {
        const SRect& rc = window.m_rcClient;
        SDL_SetWindowPosition(pWindow, rc.m_nLeft, rc.m_nTop);
        SDL_SetWindowSize(pWindow, rc.GetWidth(), rc.GetHeight());
    }
}

void CSdlBackend::SetNativeFullScreen(const SNativeWindow& window, int32_t nWidth, int32_t nHeight)
{
    SDL_Window* pWindow = Find(window.m_id);
    if (pWindow == nullptr)
        return;
    if (window.m_bFullScreen) {
        SDL_SetWindowSize(pWindow, nWidth, nHeight);
        SDL_SetWindowFullscreen(pWindow, SDL_WINDOW_FULLSCREEN);
    } else {
        SDL_SetWindowFullscreen(pWindow, 0);
        MoveNativeWindow(window);
    }
}

namespace {

// A 16-bit pixel of either format as 0x00RRGGBB, looked up: a full-screen
// 16-bit mode converts every pixel of every frame.
const uint32_t* RgbTable(EPixelFormat format)
{
    static uint32_t s_rgb565[65536];
    static uint32_t s_rgb555[65536];
    uint32_t* pTable = format == EPixelFormat::kRgb565 ? s_rgb565 : s_rgb555;
    if (pTable[65535] == 0) {
        for (uint32_t i = 0; i < 65536; ++i)
            pTable[i] = RgbOfPixel(format, i);
    }
    return pTable;
}

// The whole screen stretched over the whole of an XRGB surface, each pixel
// taking the one under its centre, as SDL's own stretch does.
void StretchScreen(const SPixelView& screen, SDL_Surface* pTarget)
{
    const uint64_t nStepX = (uint64_t(screen.m_nWidth) << 16) / uint64_t(pTarget->w);
    const uint64_t nStepY = (uint64_t(screen.m_nHeight) << 16) / uint64_t(pTarget->h);
    const uint32_t* pTable = screen.m_format == EPixelFormat::kXrgb8888 ? nullptr : RgbTable(screen.m_format);
    uint8_t* pPixels = static_cast<uint8_t*>(pTarget->pixels);
    int32_t nPreviousY = -1;
    uint64_t nRow = nStepY / 2;
    for (int y = 0; y < pTarget->h; ++y, nRow += nStepY) {
        const int32_t nSourceY = int32_t(nRow >> 16);
        auto* pOut = reinterpret_cast<uint32_t*>(pPixels + ptrdiff_t(y) * pTarget->pitch);
        if (nSourceY == nPreviousY) {
            std::memcpy(pOut, pPixels + ptrdiff_t(y - 1) * pTarget->pitch, size_t(pTarget->w) * 4);
            continue;
        }
        nPreviousY = nSourceY;
        const uint8_t* pIn = screen.Row(nSourceY);
        uint64_t nColumn = nStepX / 2;
        for (int x = 0; x < pTarget->w; ++x, nColumn += nStepX) {
            const size_t nSourceX = size_t(nColumn >> 16);
            if (pTable != nullptr) {
                uint16_t nPixel;
                std::memcpy(&nPixel, pIn + 2 * nSourceX, 2);
                pOut[x] = pTable[nPixel];
            } else {
                std::memcpy(&pOut[x], pIn + 4 * nSourceX, 4);
            }
        }
    }
}

}  // namespace

bool CSdlBackend::PresentChangedRows(SDL_Window* pWindow, SDL_Surface* pTarget, const SNativeWindow& window)
{
    // The common case: an XRGB window wholly over an XRGB screen.
    const SRect& rc = window.m_rcClient;
    if (m_screen.m_format != EPixelFormat::kXrgb8888 || pTarget->format->format != SDL_PIXELFORMAT_RGB888 ||
        rc.m_nLeft < 0 || rc.m_nTop < 0 || rc.m_nRight > m_screen.m_nWidth || rc.m_nBottom > m_screen.m_nHeight ||
        rc.GetWidth() != pTarget->w || rc.GetHeight() != pTarget->h)
        return false;
    // The window surface holds the last frame shown, unless SDL made it anew.
    const bool bAll = pTarget != m_pShownSurface;
    m_pShownSurface = pTarget;
    const size_t nBytes = size_t(pTarget->w) * 4;
    SDL_Rect bands[kDamageBands];
    int nBands = 0;
    for (int y = 0; y < pTarget->h; ++y) {
        const uint8_t* pIn = m_screen.Row(rc.m_nTop + y) + ptrdiff_t(rc.m_nLeft) * 4;
        uint8_t* pOut = static_cast<uint8_t*>(pTarget->pixels) + ptrdiff_t(y) * pTarget->pitch;
        if (!bAll && std::memcmp(pOut, pIn, nBytes) == 0)
            continue;
        std::memcpy(pOut, pIn, nBytes);
        // Changed rows next to each other go to the display as one band.
        if (nBands > 0 && bands[nBands - 1].y + bands[nBands - 1].h == y)
            ++bands[nBands - 1].h;
        else if (nBands < kDamageBands)
            bands[nBands++] = SDL_Rect{0, y, pTarget->w, 1};
        else
            bands[nBands - 1].h = y + 1 - bands[nBands - 1].y;
    }
    if (nBands > 0)
        SDL_UpdateWindowSurfaceRects(pWindow, bands, nBands);
    return true;
}

void CSdlBackend::PresentNativeWindow(const SNativeWindow& window)
{
    SDL_Window* pWindow = Find(window.m_id);
    SDL_Surface* pScreen = m_pScreen;
    if (pWindow == nullptr || pScreen == nullptr)
        return;
    SDL_Surface* pTarget = SDL_GetWindowSurface(pWindow);
    if (pTarget == nullptr || SDL_MUSTLOCK(pTarget))
        return;
    if (!window.m_bFullScreen && PresentChangedRows(pWindow, pTarget, window))
        return;
    m_pShownSurface = nullptr;
    if (window.m_bFullScreen && pTarget->format->format == SDL_PIXELFORMAT_RGB888) {
        StretchScreen(m_screen, pTarget);
    } else if (window.m_bFullScreen) {
        SDL_BlitScaled(pScreen, nullptr, pTarget, nullptr);
    } else {
        // The window shows its client area's part of the screen; where it
        // reaches beyond the screen there is nothing to show.
        const SRect& rc = window.m_rcClient;
        SDL_Rect from = {rc.m_nLeft, rc.m_nTop, rc.GetWidth(), rc.GetHeight()};
        SDL_Rect to = {0, 0, from.w, from.h};
        if (from.x < 0 || from.y < 0 || from.x + from.w > pScreen->w || from.y + from.h > pScreen->h)
            SDL_FillRect(pTarget, nullptr, 0);
        SDL_BlitSurface(pScreen, &from, pTarget, &to);
    }
    SDL_UpdateWindowSurface(pWindow);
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
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)
            ApplyKeyEvent(event.key);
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
        case SDL_WINDOWEVENT_MOVED:
            events.push_back(SBackendEvent{SBackendEvent::kMoved, id, event.window.data1, event.window.data2});
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // The window surface still holds the last frame shown.
            if (SDL_Window* pWindow = Find(id))
                SDL_UpdateWindowSurface(pWindow);
            break;
        default:
            break;
        }
    }
}

void CSdlBackend::ApplyKeyEvent(const SDL_KeyboardEvent& event)
{
    // The state follows the events in their order, so a key pressed and let
    // go between two reads is up at the second, like a keyboard's own state.
    const int nCode = int(event.keysym.scancode);
    if (nCode > 0 && nCode < kKeyCodeCount)
        m_keys[nCode] = event.state == SDL_PRESSED ? 0x80 : 0x00;
}

void CSdlBackend::ReadKeyboard(uint8_t* pKeys)
{
    if (m_state == kOpen) {
        // Only the key events are taken here; the window events wait in
        // SDL's queue for the window manager.
        SDL_PumpEvents();
        SDL_Event events[32];
        int nEvents;
        while ((nEvents = SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYUP)) > 0) {
            for (int i = 0; i < nEvents; ++i)
                ApplyKeyEvent(events[i].key);
        }
    }
    std::memcpy(pKeys, m_keys, sizeof m_keys);
}

bool CSdlBackend::StartJoysticks()
{
    if (m_joystickState == kClosed) {
        // The host decides itself whether the window's joystick input counts,
        // by the focus that DirectInput's cooperative level asks for.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0) {
            // The states are read when DirectInput asks for them; queued
            // joystick events would only pile up.
            SDL_JoystickEventState(SDL_IGNORE);
            m_joystickState = kOpen;
        } else {
            m_joystickState = kUnavailable;
        }
    }
    return m_joystickState == kOpen;
}

void CSdlBackend::ListJoysticks(std::vector<SJoystickInfo>& joysticks)
{
    if (!StartJoysticks())
        return;
    // An update notices the joysticks plugged in or out since the last one.
    SDL_JoystickUpdate();
    const int nCount = SDL_NumJoysticks();
    for (int i = 0; i < nCount; ++i) {
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        if (id < 0)
            continue;
        SJoystickInfo info = {};
        info.m_nId = uint32_t(id);
        const char* szName = SDL_JoystickNameForIndex(i);
        info.m_name = szName != nullptr ? szName : "Joystick";
        const SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(i);
        static_assert(sizeof guid.data == sizeof info.m_product, "a product is 16 bytes");
        std::memcpy(info.m_product, guid.data, sizeof info.m_product);
        // The controls are known once it is open; an open that fails lists none.
        auto it = m_joysticks.find(info.m_nId);
        SDL_Joystick* pJoystick = it != m_joysticks.end() ? it->second.m_pJoystick : SDL_JoystickOpen(i);
        if (pJoystick != nullptr) {
            info.m_nAxes = std::min(SDL_JoystickNumAxes(pJoystick), int(SJoystickReading::kAxes));
            info.m_nButtons = std::min(SDL_JoystickNumButtons(pJoystick), int(SJoystickReading::kButtons));
            info.m_nHats = std::min(SDL_JoystickNumHats(pJoystick), int(SJoystickReading::kHats));
            if (it == m_joysticks.end())
                SDL_JoystickClose(pJoystick);
        }
        joysticks.push_back(info);
    }
}

bool CSdlBackend::OpenJoystick(uint32_t nId)
{
    if (!StartJoysticks())
        return false;
    auto it = m_joysticks.find(nId);
    if (it != m_joysticks.end()) {
        ++it->second.m_nOpens;
        return true;
    }
    const int nCount = SDL_NumJoysticks();
    for (int i = 0; i < nCount; ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) != SDL_JoystickID(nId))
            continue;
        SDL_Joystick* pJoystick = SDL_JoystickOpen(i);
        if (pJoystick == nullptr)
            return false;
        m_joysticks[nId] = SOpenJoystick{pJoystick, 1};
        return true;
    }
    return false;
}

void CSdlBackend::CloseJoystick(uint32_t nId)
{
    auto it = m_joysticks.find(nId);
    if (it == m_joysticks.end())
        return;
    if (--it->second.m_nOpens == 0) {
        SDL_JoystickClose(it->second.m_pJoystick);
        m_joysticks.erase(it);
    }
}

bool CSdlBackend::ReadJoystick(uint32_t nId, SJoystickReading& reading)
{
    auto it = m_joysticks.find(nId);
    if (it == m_joysticks.end())
        return false;
    SDL_Joystick* pJoystick = it->second.m_pJoystick;
    SDL_JoystickUpdate();
    if (!SDL_JoystickGetAttached(pJoystick))
        return false;
    reading = SJoystickReading{};
    const int nAxes = std::min(SDL_JoystickNumAxes(pJoystick), int(SJoystickReading::kAxes));
    for (int i = 0; i < nAxes; ++i)
        reading.m_axes[i] = SDL_JoystickGetAxis(pJoystick, i);
    const int nButtons = std::min(SDL_JoystickNumButtons(pJoystick), int(SJoystickReading::kButtons));
    for (int i = 0; i < nButtons; ++i)
        reading.m_buttons[i] = SDL_JoystickGetButton(pJoystick, i) != 0 ? 0x80 : 0x00;
    const int nHats = std::min(SDL_JoystickNumHats(pJoystick), int(SJoystickReading::kHats));
    for (int i = 0; i < nHats; ++i)
        reading.m_hats[i] = SDL_JoystickGetHat(pJoystick, i);
    return true;
}

namespace {

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

bool CSdlBackend::OpenAudio(uint32_t nFramesPerSecond, AudioRenderFn pfnRender, void* pContext)
{
    if (m_audioDevice != 0 || pfnRender == nullptr)
        return false;
    // Where there is no sound card ALSA writes its failure to stderr itself;
    // its error handler, set in the library that SDL loads too, keeps it quiet.
    if (m_pAlsa == nullptr && (m_pAlsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) != nullptr) {
        typedef void (*ErrorHandler)(const char*, int, const char*, int, const char*, ...);
        typedef int (*SetErrorHandler)(ErrorHandler);
        if (auto pfnSet = reinterpret_cast<SetErrorHandler>(dlsym(m_pAlsa, "snd_lib_error_set_handler")))
            pfnSet(IgnoreAlsaError);
    }
    m_pfnRender = pfnRender;
    m_pRenderContext = pContext;
    SDL_AudioSpec wanted = {};
    wanted.freq = int(nFramesPerSecond);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 512;
    wanted.callback = RenderAudio;
    wanted.userdata = this;
    SDL_AudioSpec obtained;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        m_audioDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (m_audioDevice == 0)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (m_audioDevice == 0) {
        // No sound device: the program plays on in silence, as on a machine
        // without a sound card, through SDL's driver that plays nowhere. The
        // next output tries the real devices again.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            m_audioDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
            if (m_audioDevice == 0)
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (m_audioDevice == 0) {
        m_pfnRender = nullptr;
        m_pRenderContext = nullptr;
        return false;
    }
    SDL_PauseAudioDevice(m_audioDevice, 0);
    return true;
}

void CSdlBackend::CloseAudio()
{
    if (m_audioDevice == 0)
        return;
    SDL_CloseAudioDevice(m_audioDevice);
    m_audioDevice = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_pfnRender = nullptr;
    m_pRenderContext = nullptr;
}

void CSdlBackend::RenderAudio(void* pBackend, Uint8* pStream, int nBytes)
{
    CSdlBackend* pThis = static_cast<CSdlBackend*>(pBackend);
    pThis->m_pfnRender(pThis->m_pRenderContext, reinterpret_cast<int16_t*>(pStream), size_t(nBytes) / 4);
}

}  // namespace host
