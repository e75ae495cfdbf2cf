#pragma once
// The pixel work behind DirectDraw's Blt and BltFast: fills, and copies that
// stretch to the nearest pixel, leave out a colour key, mirror and convert
// between the display's formats. Rectangles are already checked to lie
// inside their pictures.

#include "PixelBuffer.h"

namespace host {

struct SBlitOptions {
    bool m_bKeyed = false;
    // A source pixel of this value is left out.
    DWORD m_dwKey = 0;
    bool m_bMirrorLeftRight = false;
    bool m_bMirrorUpDown = false;
};

void FillPixels(CPixelBuffer& target, const RECT& rcTarget, DWORD dwPixel);
// Copies, stretching where the rectangles differ in size: each target pixel
// takes the source pixel under its centre, as DirectDraw's nearest-pixel
// stretch does. The source and the target may be one picture.
void CopyPixels(CPixelBuffer& target, const RECT& rcTarget, const CPixelBuffer& source, const RECT& rcSource,
                const SBlitOptions& options);

}  // namespace host
