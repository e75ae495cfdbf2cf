#pragma once
// What USER32 offers the rest of the host beyond the Windows interface: the
// screen, which is the primary surface's picture and which the windows show
// their parts of, and full-screen windows.

#include "core/PixelBuffer.h"
#include "win32/User32.h"

#include <memory>

namespace host {

// The pixels of the current display mode: the desktop's, or the mode a
// full-screen program set. What is written to it shows in the windows over it.
class CScreen {
public:
    static CScreen& Get();

    bool IsModeSet();
    void SetMode(LONG nWidth, LONG nHeight, const SPixelFormat& format);
    void RestoreDesktopMode();

    // Null only when no memory could be had for it.
    CPixelBuffer* GetPixels();
    const SPixelFormat& GetFormat();
    // Counts mode changes, so that surfaces made for an earlier mode know
    // that they are lost.
    unsigned GetModeGeneration();

    // Shows what changed on the screen in the windows over it.
    void Present();
    // Presents so far: the frames the program has shown.
    unsigned GetPresentCount() const { return m_nPresents; }

private:
    CScreen();
    ~CScreen();
    // Takes up a change of the desktop while no program holds a display mode.
    void FollowDesktop();
    void Open(LONG nWidth, LONG nHeight, const SPixelFormat& format);

    std::unique_ptr<CPixelBuffer> m_pPixels;
    const SPixelFormat* m_pFormat = nullptr;
    bool m_bModeSet = false;
    unsigned m_nGeneration = 0;
    unsigned m_nDesktopChanges = 0;
    unsigned m_nPresents = 0;
};

// Opens the display for the program, once; false when there is none.
bool OpenDisplay();

// A window enters a full-screen mode of that size, or goes back to its place
// on the desktop; nothing happens for a handle that is no window or a window
// already in that state.
void SetWindowFullScreen(HWND hWnd, LONG nWidth, LONG nHeight, bool bFullScreen);

// Says the bitmap resource last found missing, unless the program loaded a
// file of its name after it: a program that looks only among its resources
// has moved on once it loads another picture or handles its messages.
void SayMissedBitmapResource();

}  // namespace host
