#pragma once
// The screen: the pixels of the current display mode, which the primary
// surface is. What is written to it shows in the windows over it.

#include "PixelFormat.h"

#include <SDL2/SDL_surface.h>

namespace host {

class CScreen {
public:
    static CScreen& Get();

    // The desktop's mode, or the mode a full-screen program set.
    bool IsModeSet() const { return m_bModeSet; }
    void SetMode(LONG nWidth, LONG nHeight, const CPixelFormat& format);
    void RestoreDesktopMode();
    // Takes up a changed desktop while no program holds a display mode.
    void RefreshDesktop();

    SDL_Surface* GetPixels();
    const CPixelFormat& GetFormat();
    // Counts mode changes, so surfaces made for an earlier mode know they are lost.
    unsigned GetModeGeneration() const { return m_nGeneration; }

    // Shows what changed on the screen in the windows over it.
    void Present();

private:
    CScreen() = default;
    ~CScreen();
    void Open(LONG nWidth, LONG nHeight, const CPixelFormat& format);

    SDL_Surface* m_pPixels = nullptr;
    const CPixelFormat* m_pFormat = nullptr;
    bool m_bModeSet = false;
    unsigned m_nGeneration = 0;
};

}  // namespace host
