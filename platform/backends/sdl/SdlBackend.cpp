#include "SdlBackend.h"

#include "../../ddraw/PixelFormat.h"
#include "../../user32/Window.h"

#include <SDL2/SDL.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace host {

namespace {

// How long ShowWindow waits for the window manager to hand the new window
// the keyboard focus before it goes on without.
const Uint32 kFocusWaitMilliseconds = 250;

}  // namespace

CSdlBackend::~CSdlBackend()
{
    for (auto& entry : m_windows)
        SDL_DestroyWindow(entry.second);
    if (m_state == kOpen)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

DWORD CSdlBackend::ReadClock()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t nMilliseconds = uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_nsec) / 1000000;
    return DWORD(nMilliseconds);
}

void CSdlBackend::Sleep(DWORD dwMilliseconds)
{
    // An absolute deadline keeps the overshoot to the scheduler's wake-up
    // latency (about 0.1 ms) instead of adding it to every relative slice.
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += time_t(dwMilliseconds / 1000);
    deadline.tv_nsec += long(dwMilliseconds % 1000) * 1000000L;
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
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            m_state = kOpen;
        } else {
            std::fprintf(stderr,
                         "quorvel host: no display for the windowed backend (%s); "
                         "set QUORVEL_BACKEND=headless to run without one\n",
                         SDL_GetError());
            m_state = kUnavailable;
        }
    }
    return m_state == kOpen;
}

RECT CSdlBackend::GetDesktopRect()
{
    SDL_Rect bounds = {0, 0, 0, 0};
    if (OpenDisplay())
        SDL_GetDisplayBounds(0, &bounds);
    return RECT{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
}

RECT CSdlBackend::GetWorkArea()
{
    SDL_Rect bounds = {0, 0, 0, 0};
    if (OpenDisplay() && SDL_GetDisplayUsableBounds(0, &bounds) != 0)
        SDL_GetDisplayBounds(0, &bounds);
    return RECT{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
}

const CPixelFormat& CSdlBackend::GetDesktopFormat()
{
    return CPixelFormat::Xrgb8888();
}

const CPixelFormat& CSdlBackend::GetSixteenBitFormat()
{
    return CPixelFormat::Rgb565();
}

SDL_Window* CSdlBackend::Find(HWND hWnd) const
{
    auto it = m_windows.find(hWnd);
    return it != m_windows.end() ? it->second : nullptr;
}

HWND CSdlBackend::FindHandle(unsigned nWindowId) const
{
    for (const auto& entry : m_windows) {
        if (SDL_GetWindowID(entry.second) == nWindowId)
            return entry.first;
    }
    return nullptr;
}

void CSdlBackend::CreateNativeWindow(const CWindow& window)
{
    if (!OpenDisplay())
        return;
    // The window manager draws the frame; SDL's window is the client area.
    Uint32 nFlags = SDL_WINDOW_HIDDEN;
    if ((window.m_dwStyle & WS_CAPTION) != WS_CAPTION)
        nFlags |= SDL_WINDOW_BORDERLESS;
    const RECT& rc = window.m_rcClient;
    SDL_Window* pWindow = SDL_CreateWindow(window.m_title.c_str(), int(rc.left), int(rc.top),
                                           int(rc.right - rc.left), int(rc.bottom - rc.top), nFlags);
    if (pWindow == nullptr) {
        std::fprintf(stderr, "quorvel host: SDL could not make a window (%s)\n", SDL_GetError());
        return;
    }
    m_windows[window.m_hWnd] = pWindow;
}

void CSdlBackend::DestroyNativeWindow(const CWindow& window)
{
    if (SDL_Window* pWindow = Find(window.m_hWnd)) {
        SDL_DestroyWindow(pWindow);
        m_windows.erase(window.m_hWnd);
    }
}

bool CSdlBackend::ShowNativeWindow(const CWindow& window)
{
    SDL_Window* pWindow = Find(window.m_hWnd);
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

void CSdlBackend::HideNativeWindow(const CWindow& window)
{
    if (SDL_Window* pWindow = Find(window.m_hWnd))
        SDL_HideWindow(pWindow);
}

void CSdlBackend::MoveNativeWindow(const CWindow& window)
{
    if (SDL_Window* pWindow = Find(window.m_hWnd)) {
        const RECT& rc = window.m_rcClient;
        SDL_SetWindowPosition(pWindow, int(rc.left), int(rc.top));
        SDL_SetWindowSize(pWindow, int(rc.right - rc.left), int(rc.bottom - rc.top));
    }
}

void CSdlBackend::SetNativeFullScreen(const CWindow& window, LONG nWidth, LONG nHeight, bool bFullScreen)
{
    SDL_Window* pWindow = Find(window.m_hWnd);
    if (pWindow == nullptr)
        return;
    if (bFullScreen) {
        SDL_SetWindowSize(pWindow, int(nWidth), int(nHeight));
        SDL_SetWindowFullscreen(pWindow, SDL_WINDOW_FULLSCREEN);
    } else {
        SDL_SetWindowFullscreen(pWindow, 0);
        MoveNativeWindow(window);
    }
}

void CSdlBackend::PresentNativeWindow(const CWindow& window, SDL_Surface* pScreen)
{
    SDL_Window* pWindow = Find(window.m_hWnd);
    if (pWindow == nullptr)
        return;
    SDL_Surface* pTarget = SDL_GetWindowSurface(pWindow);
    if (pTarget == nullptr)
        return;
    SDL_SetSurfaceBlendMode(pScreen, SDL_BLENDMODE_NONE);
    if (window.m_bFullScreen) {
        SDL_BlitScaled(pScreen, nullptr, pTarget, nullptr);
    } else {
        // The window shows its client area's part of the screen; where it
        // reaches beyond the screen there is nothing to show.
        const RECT& rc = window.m_rcClient;
        SDL_Rect from = {int(rc.left), int(rc.top), int(rc.right - rc.left), int(rc.bottom - rc.top)};
        SDL_Rect to = {0, 0, from.w, from.h};
        if (from.x < 0 || from.y < 0 || from.x + from.w > pScreen->w || from.y + from.h > pScreen->h)
            SDL_FillRect(pTarget, nullptr, 0);
        SDL_BlitSurface(pScreen, &from, pTarget, &to);
    }
    SDL_UpdateWindowSurface(pWindow);
}

void CSdlBackend::PumpEvents(std::vector<SBackendEvent>& events)
{
    if (m_state != kOpen)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type != SDL_WINDOWEVENT)
            continue;
        const HWND hWnd = FindHandle(event.window.windowID);
        if (hWnd == nullptr)
            continue;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            events.push_back(SBackendEvent{SBackendEvent::kFocusGained, hWnd, 0, 0});
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            events.push_back(SBackendEvent{SBackendEvent::kFocusLost, hWnd, 0, 0});
            break;
        case SDL_WINDOWEVENT_CLOSE:
            events.push_back(SBackendEvent{SBackendEvent::kCloseRequested, hWnd, 0, 0});
            break;
        case SDL_WINDOWEVENT_MOVED:
            events.push_back(SBackendEvent{SBackendEvent::kMoved, hWnd, event.window.data1, event.window.data2});
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // The window surface still holds the last frame.
            if (SDL_Window* pWindow = Find(hWnd))
                SDL_UpdateWindowSurface(pWindow);
            break;
        default:
            break;
        }
    }
}

}  // namespace host
