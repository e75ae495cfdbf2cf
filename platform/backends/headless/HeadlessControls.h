#pragma once
// What the headless backend offers tests and tools beyond the backend
// interface: its virtual clock, desktop, keyboard, joysticks and sound card,
// what the user does to the windows, and pictures of what they show.

#include "backend_interface/Backend.h"
#include "backend_interface/PictureFit.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// A picture of the screen or of a window: 0x00RRGGBB pixels, row by row.
struct SCapture {
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    std::vector<uint32_t> m_pixels;
};

class IHeadlessControls {
public:
    // The virtual clock, in milliseconds. Only Sleep and these calls move it,
    // besides a spin: a loop that keeps reading one value sees the clock step
    // on by one millisecond every few readings.
    virtual void SetClock(uint32_t nMilliseconds) = 0;
    virtual uint32_t PeekClock() const = 0;
    virtual void AdvanceClock(uint32_t nMilliseconds) = 0;
    // The next readings return these values, in order; each also sets the clock.
    virtual void ScriptClockReadings(const uint32_t* pReadings, size_t nCount) = 0;
    virtual uint64_t GetClockReadCount() const = 0;
    virtual uint64_t GetSleptMilliseconds() const = 0;

    virtual void SetDesktop(const SRect& rcDesktop, const SRect& rcWorkArea, EPixelFormat format) = 0;
    // The frame a window manager tells of, or (null) none told, as without one.
    virtual void SetFrameExtents(const SFrameExtents* pExtents) = 0;
    virtual void SetSixteenBitFormat(EPixelFormat format) = 0;

    // The keyboard focus moves to the window, or (0) from the window that has
    // it to another program; both reach the host at its next PumpEvents.
    virtual void MoveFocusTo(WindowId window) = 0;
    virtual void RequestClose(WindowId window) = 0;
    // Another program takes the display.
    virtual void LoseDisplay() = 0;
    // The first window shown and not hidden, or 0.
    virtual WindowId GetMainWindow() const = 0;
    // Presents to the screen so far: the frames the program has shown.
    virtual unsigned GetPresentedFrames() const = 0;
    // Ends the run 600 frames after the script's last line unless the script closes the window.
    virtual void EndRunsLeftRunning() = 0;
    // The times the host waited for events, having nothing else to do.
    virtual unsigned GetEventWaits() const = 0;
    // The whole screen, or what a window shows of it (all of it in a
    // full-screen mode); empty without a screen or such a window.
    virtual SCapture CaptureScreen() const = 0;
    virtual SCapture CaptureWindow(WindowId window) const = 0;
    // What the host shows of the window on the machine's screen: its picture
    // scaled into the size the window is shown at, which is its own times
    // the display's scale until the player or the window manager makes it
    // another (a size of 0 x 0 gives it back its own).
    virtual void SetDisplayScale(int32_t nScale) = 0;
    virtual void SetPictureScaling(EPictureScaling scaling) = 0;
    virtual void SetShownSize(WindowId window, int32_t nWidth, int32_t nHeight) = 0;
    virtual SCapture CaptureShown(WindowId window) const = 0;
    // The machine's screen, which a window shown full screen covers (1920 x
    // 1080 at start); the player's full screen of the window, over it, or
    // back to the size it was shown at before.
    virtual void SetMachineScreen(int32_t nWidth, int32_t nHeight) = 0;
    virtual void SetShownFullScreen(WindowId window, bool bFullScreen) = 0;
    // Framed windows made from now on are remembered between runs as the
    // windowed backend remembers them, in the same file: the size and place
    // they are shown at and whether full screen, read as each is made and
    // written as it is destroyed. Off at start, so that a test's windows
    // open the same whatever ran before.
    virtual void KeepWindowStates() = 0;
    // The icon the host gave the window; empty for none.
    virtual SIcon GetWindowIcon(WindowId window) const = 0;

    // Everything written to the debugger output since the last call.
    virtual std::string TakeDebugOutput() = 0;

    // The keyboard, by PC scan code: a key's byte stays as set until it is set
    // again; 0x80 is down.
    virtual void SetKey(int nScanCode, uint8_t nState) = 0;
    virtual void ReleaseAllKeys() = 0;

    // Joysticks, listed in the order they were attached; each has a hat and up
    // to 8 axes and 128 buttons. Attaching gives the joystick's id.
    virtual uint32_t AttachJoystick(const char* szName, int nAxes, int nButtons) = 0;
    virtual void DetachJoystick(uint32_t nId) = 0;
    virtual void DetachAllJoysticks() = 0;
    virtual void SetJoystickAxis(uint32_t nId, int nAxis, int32_t nValue) = 0;
    virtual void SetJoystickButton(uint32_t nId, int nButton, uint8_t nState) = 0;
    // The joysticks held open by the host.
    virtual int GetOpenJoysticks() const = 0;
    // A pad of any shape, cut to what a reading holds; a standard one reads
    // in SStandardPad's layout, its triggers at rest.
    virtual uint32_t AttachPad(const char* szName, int nAxes, int nButtons, int nHats, bool bStandard) = 0;
    // A hat's SJoystickReading::kHat directions; 0 centres it.
    virtual void SetJoystickHat(uint32_t nId, int nHat, uint8_t nDirections) = 0;

    // The sound output: whether one is open, its rate, and its next frames as
    // the sound card would ask for them; false (and nothing rendered) while
    // none is open.
    virtual bool IsAudioOpen() const = 0;
    virtual uint32_t GetAudioRate() const = 0;
    virtual bool RenderAudio(int16_t* pFrames, size_t nFrames) = 0;

    // The mouse over a window, at a point of the area the host shows it in
    // (at the size CaptureShown gives; its client area at scale 1); the
    // program gets the client pixel shown there. The buttons and the wheel
    // act where the mouse last went.
    virtual void MoveMouse(WindowId window, int32_t x, int32_t y) = 0;
    virtual void SetMouseButton(EMouseButton button, bool bDown) = 0;
    virtual void TurnWheel(int32_t nNotches) = 0;
    // Characters typed into the window with the focus, in UTF-8, as a
    // keyboard layout or an input method composed them.
    virtual void TypeText(const std::string& text) = 0;
    // Whether the program shows the pointer over its windows.
    virtual bool IsPointerShown() const = 0;

protected:
    ~IHeadlessControls() = default;
};

// The controls of the headless backend when it is the one in use, else null.
IHeadlessControls* GetHeadlessControls();

// Encodes pixels of the form 0x00RRGGBB, rows nPitch bytes apart, as an 8-bit
// RGB PNG; false, with png left empty, when a side is not positive or zlib fails.
bool EncodePng(const uint32_t* pPixels, int nWidth, int nHeight, size_t nPitch, std::vector<unsigned char>& png);
// Encodes as EncodePng does and writes the file; false when either fails.
bool WritePng(const char* szPath, const uint32_t* pPixels, int nWidth, int nHeight, size_t nPitch);

}  // namespace host
