#pragma once
// A 320 x 240 surface of 32-bit RGB pixels with SDL2's software
// renderer drawing on it: what the comparison benchmarks measure the
// framework's drawing against, with no window in the way.

#include <SDL.h>

namespace bench {

class CSdlSoftwareScreen {
public:
    CSdlSoftwareScreen()
    {
        m_pSurface = SDL_CreateRGBSurfaceWithFormat(0, 320, 240, 32, SDL_PIXELFORMAT_RGB888);
        m_pRenderer = m_pSurface != nullptr ? SDL_CreateSoftwareRenderer(m_pSurface) : nullptr;
    }
    ~CSdlSoftwareScreen()
    {
        if (m_pRenderer != nullptr)
            SDL_DestroyRenderer(m_pRenderer);
        SDL_FreeSurface(m_pSurface);
    }
    CSdlSoftwareScreen(const CSdlSoftwareScreen&) = delete;
    CSdlSoftwareScreen& operator=(const CSdlSoftwareScreen&) = delete;

    // Null when the surface or the renderer cannot be made.
    SDL_Renderer* Renderer() const { return m_pRenderer; }

private:
    SDL_Surface* m_pSurface;
    SDL_Renderer* m_pRenderer;
};

}  // namespace bench
