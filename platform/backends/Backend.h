#pragma once
// What the host needs from the machine it runs on. The services of platform/
// are written once against this; a backend supplies the real machine (SDL2)
// or a scripted one (headless).

#include "../types/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;

namespace host {

struct CPixelFormat;
struct CWindow;

// A joystick as the machine lists it. The id names this one plugging-in: a
// joystick that is unplugged and plugged in again gets a new one.
struct SJoystickInfo {
    DWORD m_dwId;
    std::string m_name;
    // The make and model, the same for every joystick of one kind.
    BYTE m_product[16];
    int m_nAxes;
    int m_nButtons;
    int m_nHats;
};

// A joystick's controls at one moment, as the machine reports them.
struct SJoystickReading {
    static constexpr int kAxes = 8;
    static constexpr int kButtons = 32;
    static constexpr int kHats = 4;
    // From -32768 to 32767, at rest near 0.
    LONG m_axes[kAxes];
    // Not 0 while down.
    BYTE m_buttons[kButtons];
    // Bits of the SDL_HAT_ directions: 1 up, 2 right, 4 down, 8 left; 0 centred.
    BYTE m_hats[kHats];
};

// Fills nFrames frames of interleaved 16-bit stereo sound; called from a
// thread of the backend's own where it has one.
typedef void (*AudioRenderFn)(void* pContext, int16_t* pFrames, size_t nFrames);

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

    // The keyboard now: 256 bytes, one for each DirectInput key code, 0x80
    // for a key that is down.
    virtual void ReadKeyboard(BYTE* pState) = 0;

    // The joysticks attached now, looked for afresh at every call.
    virtual void ListJoysticks(std::vector<SJoystickInfo>& joysticks) = 0;
    // Opens a listed joystick for reading; false when it is gone. Every
    // successful open is matched by one close.
    virtual bool OpenJoystick(DWORD dwId) = 0;
    virtual void CloseJoystick(DWORD dwId) = 0;
    // The controls of an open joystick now; false once it has been unplugged.
    virtual bool ReadJoystick(DWORD dwId, SJoystickReading& reading) = 0;

    // Starts sound output at the given rate, asking pfnRender for the frames;
    // false when there is no way to play sound. One output at a time.
    virtual bool OpenAudio(DWORD dwFramesPerSecond, AudioRenderFn pfnRender, void* pContext) = 0;
    // Stops it: pfnRender is not called again once this returns.
    virtual void CloseAudio() = 0;
};

// The backend of this process, chosen at the first call and kept for its life.
CBackend& GetBackend();

}  // namespace host
