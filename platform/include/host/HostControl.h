#pragma once
// The host's own controls, beyond the Windows interfaces: what tests and tools
// use to look into the host and to drive the headless backend. The framework
// and the game never include this.

#include "win32/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// The name of the backend in use, as QUORVEL_BACKEND chooses it: "windowed",
// "headless", "web" or "stub".
HOST_API const char* GetBackendName();

// Outstanding timeBeginPeriod requests, all periods together.
HOST_API unsigned GetTimerPeriodRequests();

// DirectDraw objects and surfaces alive in the process.
HOST_API int GetLiveDirectDrawObjects();

// GDI objects made and not yet deleted: device contexts (those of surfaces
// too, until they are given back), bitmaps and fonts; stock objects are not
// counted.
HOST_API int GetLiveGdiObjects();
// DirectInput objects and devices alive in the process.
HOST_API int GetLiveDirectInputObjects();

// DirectSound objects and buffers alive in the process.
HOST_API int GetLiveDirectSoundObjects();

// A picture taken off the screen: 0x00RRGGBB pixels, row by row.
struct SImage {
    LONG m_nWidth = 0;
    LONG m_nHeight = 0;
    std::vector<DWORD> m_pixels;

    DWORD At(LONG x, LONG y) const { return m_pixels[size_t(y) * size_t(m_nWidth) + size_t(x)]; }
};

// On the headless backend, the whole screen, or the part of it that a
// window's client area shows (all of it for a window in full-screen mode);
// elsewhere an empty picture.
HOST_API SImage CaptureScreen();
HOST_API SImage CaptureWindow(HWND hWnd);
// On the headless backend, the icon the host gave the window for the window
// manager to show, as 0xAARRGGBB pixels (alpha 0 is see-through); empty for
// none, and elsewhere.
HOST_API SImage GetWindowIcon(HWND hWnd);
HOST_API bool SavePng(const SImage& image, const char* szPath);

namespace headless {

// True when the headless backend is in use; every other call of this
// namespace does nothing (or answers 0) otherwise.
HOST_API bool IsActive();

// The virtual clock, in the milliseconds that timeGetTime reports. Only Sleep
// and these calls move it, besides a spin: a loop that keeps reading one value
// sees the clock step on by one millisecond every few readings.
HOST_API void SetClock(DWORD dwMilliseconds);
HOST_API DWORD GetClock();
HOST_API void AdvanceClock(DWORD dwMilliseconds);
// The next readings of timeGetTime return these values, in order; each one
// also sets the clock.
HOST_API void ScriptClockReadings(const DWORD* pReadings, size_t nCount);
HOST_API uint64_t GetClockReadCount();
// The milliseconds slept with Sleep so far, all calls together.
HOST_API uint64_t GetSleptMilliseconds();

// The next nCount calls of the named host function fail as that function
// documents its failure (0 takes a pending failure back). The name is the
// function's own, such as "DirectInputCreateEx"; an interface method is named
// with its interface, such as "IDirectInputDevice7A::SetDataFormat". A call
// that returns an HRESULT fails with hrResult where it is not 0.
HOST_API void FailNextCalls(const char* szCall, unsigned nCount, HRESULT hrResult = 0);
HOST_API void ClearFailures();

// The virtual desktop: its size, work area and format (32 for XRGB, 16 for
// 5-6-5); it takes effect while no program holds a display mode.
HOST_API void SetDesktop(const RECT& rcDesktop, const RECT& rcWorkArea, int nBitsPerPixel);
// The frame that the desktop's window manager says it draws around a captioned
// window, which AdjustWindowRect then gives; ClearFrameExtents stands for a
// window manager that tells nothing (the default), where the host's fixed
// metrics hold. It counts from the next AdjustWindowRect, and for a window
// from the next time it is made or moved.
HOST_API void SetFrameExtents(LONG nLeft, LONG nTop, LONG nRight, LONG nBottom);
HOST_API void ClearFrameExtents();
// Whether a 16-bit display mode is 5-5-5 rather than 5-6-5.
HOST_API void SetSixteenBitFormat555(bool b555);
// The keyboard focus moves to the window, or (null) to another program, and
// the user asks a window to close; both reach the program at its next
// PeekMessageA, as they would from a real desktop.
HOST_API void MoveFocusTo(HWND hWnd);
HOST_API void RequestClose(HWND hWnd);
// Every surface that can be lost is lost, as when another program takes the display.
HOST_API void LoseSurfaces();

// Presents to the screen so far: the frames the program has shown.
HOST_API unsigned GetPresentedFrames();
// The host's main calls this before WinMain. Such a program, whose script has
// no close line (or which has no script), would run on with nothing to do: it
// ends 600 frames after the script's last line with status 3, saying why. A
// test program drives its own frames and leaves it off.
HOST_API void EndRunsLeftRunning();
// The times PeekMessageA waited for events: asked again on an empty queue with
// no frame shown in between, it gives the processor up for a few
// milliseconds, or until something happens. Headless, nothing happens in
// between, so it returns at once.
HOST_API unsigned GetEventWaits();

// Everything written with OutputDebugStringA since the last call.
HOST_API std::string TakeDebugOutput();

// The keyboard that DirectInput reads, by DirectInput key code: a key's byte
// stays as set until it is set again; 0x80 is down.
HOST_API void SetKeyState(int nKeyCode, BYTE nState);
HOST_API void PressKey(int nKeyCode);
HOST_API void ReleaseKey(int nKeyCode);
HOST_API void ReleaseAllKeys();

// Joysticks, listed by DirectInput in the order they were attached. Attaching
// returns the joystick's id (0 when not headless); a joystick has a hat, and
// up to 8 axes and 128 buttons. Its DirectInput instance name is szName.
HOST_API DWORD AttachJoystick(const char* szName, int nAxes = 2, int nButtons = 32);
HOST_API void DetachJoystick(DWORD dwId);
HOST_API void DetachAllJoysticks();
// An axis as the joystick reports it, from -32768 to 32767 and 0 at rest;
// DirectInput scales it into the axis's range.
HOST_API void SetJoystickAxis(DWORD dwId, int nAxis, LONG nValue);
// A button's byte as DirectInput reports it: any value but 0 is down.
HOST_API void SetJoystickButton(DWORD dwId, int nButton, BYTE nState);
// The joysticks held open for DirectInput devices, one per device.
HOST_API int GetOpenJoysticks();
// A pad of any shape (0 when not headless): controls beyond DIJOYSTATE2's 8
// axes, 128 buttons and 4 hats are cut off. A standard pad is listed as a game
// pad, and its triggers (axes 2 and 5) rest at -32768.
HOST_API DWORD AttachPad(const char* szName, int nAxes, int nButtons, int nHats, bool bStandard);
// A hat's directions: 1 up, 2 right, 4 down, 8 left, or'ed; 0 centres it.
HOST_API void SetJoystickHat(DWORD dwId, int nHat, BYTE nDirections);
// A DirectInput call fails for one device alone when FailNextCalls names it
// with the device's instance name after a slash, such as
// "IDirectInputDevice7A::SetDataFormat/Pad A" ("Keyboard" for the keyboard).
// A failing "IDirectInput7A::EnumDevices" fails after it has reported the
// devices, so that its caller has what it found to give back.

// The sound output: whether one is open, its rate, and the next nFrames
// frames it plays, 16-bit stereo with the left sample first; empty while no
// output is open. Nothing plays but what is rendered here.
HOST_API bool IsAudioOpen();
HOST_API DWORD GetAudioRate();
HOST_API std::vector<int16_t> RenderAudio(size_t nFrames);

// The mouse over a window, at a point of the area the host shows it in (its
// client area at scale 1, the shown size otherwise); the program gets the
// client pixel shown there. Buttons are 0 left, 1 right, 2 middle, and act
// where the mouse last went, as the wheel does (notches away from the user
// above 0). Typed text, in UTF-8, goes to the window with the focus. All
// reach the program at its next PeekMessageA, and DirectInput's system mouse.
HOST_API void MoveMouse(HWND hWnd, int x, int y);
HOST_API void SetMouseButton(int nButton, bool bDown);
HOST_API void TurnWheel(int nNotches);
HOST_API void TypeText(const char* szUtf8);
// Whether the program shows the pointer over its windows (ShowCursor).
HOST_API bool IsPointerShown();

}  // namespace headless
}  // namespace host
