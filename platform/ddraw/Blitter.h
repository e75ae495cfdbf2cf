#pragma once
// The pixel work behind Blt and BltFast, on SDL surfaces of the display's
// formats. Rectangles are already checked to lie inside their surfaces.

#include "../types/WinTypes.h"

#include <SDL2/SDL_surface.h>

namespace host {

struct SBlitOptions {
    bool m_bKeyed = false;
    DWORD m_dwKey = 0;
    bool m_bMirrorLeftRight = false;
    bool m_bMirrorUpDown = false;
};

void FillPixels(SDL_Surface* pTarget, const RECT& rcTarget, DWORD dwPixel);
// Copies, stretching (nearest pixel) where the rectangles differ in size;
// source pixels equal to the key are left out.
void CopyPixels(SDL_Surface* pTarget, const RECT& rcTarget, SDL_Surface* pSource, const RECT& rcSource,
                const SBlitOptions& options);

}  // namespace host
