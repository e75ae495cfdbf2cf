#pragma once
// What the host needs from the machine it runs on. The services of platform/
// are written once against this; a backend supplies the real machine (SDL2)
// or a scripted one (headless).

#include "../types/WinTypes.h"

#include <cstdint>
#include <vector>

struct SDL_Surface;

namespace host {

struct CPixelFormat;
struct CWindow;

// Something that happened to a window outside the program: the user, the
// window manager or a test did it. The window manager turns it into messages.
struct SBackendEvent {
    enum EKind { kFocusGained, kFocusLost, kCloseRequested, kMoved };
    EKind m_kind;
    HWND m_hWnd;
    // kMoved: the client area's new top-left corner in screen coordinates.
    LONG m_x;
    LONG m_y;
};

class CBackend {
public:
    virtual ~CBackend() = default;

    virtual const char* GetName() const = 0;

    // Milliseconds since an arbitrary start, wrapping after 2^32 like timeGetTime.
    virtual DWORD ReadClock() = 0;
    virtual void Sleep(DWORD dwMilliseconds) = 0;

    // Debugger output as the program wrote it (code page 932 bytes).
    virtual void WriteDebugOutput(const char* pText) = 0;

    // Makes the display usable; false (after saying why on stderr, once) when
    // there is none. Everything below needs it.
    virtual bool OpenDisplay() = 0;
    virtual RECT GetDesktopRect() = 0;
    virtual RECT GetWorkArea() = 0;
    virtual const CPixelFormat& GetDesktopFormat() = 0;
    // The format of a 16-bit display mode.
    virtual const CPixelFormat& GetSixteenBitFormat() = 0;

    virtual void CreateNativeWindow(const CWindow& window) = 0;
    virtual void DestroyNativeWindow(const CWindow& window) = 0;
    // Shows the window; true when it has the keyboard focus afterwards.
    virtual bool ShowNativeWindow(const CWindow& window) = 0;
    virtual void HideNativeWindow(const CWindow& window) = 0;
    virtual void MoveNativeWindow(const CWindow& window) = 0;
    // Full-screen mode at a display mode's size, or back to the window.
    virtual void SetNativeFullScreen(const CWindow& window, LONG nWidth, LONG nHeight, bool bFullScreen) = 0;
    // Shows the screen's pixels in the window: its client area's part of the
    // screen, or all of it in full-screen mode.
    virtual void PresentNativeWindow(const CWindow& window, SDL_Surface* pScreen) = 0;

    // Collects what happened since the last call.
    virtual void PumpEvents(std::vector<SBackendEvent>& events) = 0;

    // The screen was presented: one frame of the program has ended.
    virtual void OnScreenPresented() {}
};

// The backend of this process, chosen at the first call and kept for its life.
CBackend& GetBackend();

}  // namespace host
