#pragma once
// What GDI32 offers the rest of the host beyond the Windows interface: device
// contexts that draw on a DirectDraw surface's pixels, and bitmaps made from
// the bytes of a bitmap file for LoadImageA.

#include "core/PixelBuffer.h"
#include "win32/Gdi32.h"

#include <cstddef>
#include <cstdint>

namespace host {

// A picture that a device context can draw on, asked for its pixels at each
// drawing call, since a display mode change can replace them.
class ISurfacePixels {
public:
    // Null while there are none.
    virtual CPixelBuffer* GetSurfacePixels() = 0;

protected:
    ~ISurfacePixels() = default;
};

// Fonts are made ready on a thread of their own between these two calls, so
// that something else that takes long can go on meanwhile.
void PrepareFonts();
void FinishPreparingFonts();

// The context that IDirectDrawSurface7::GetDC hands out, and its end at
// ReleaseDC; null when none can be made.
HDC CreateSurfaceDC(ISurfacePixels& surface);
void DestroySurfaceDC(HDC hDC);

// The bitmap of a bitmap file: a DIB section of the file's depth, or a device
// bitmap in the display's format, drawn at cx x cy where they are not 0.
// Null, with the last error set and the reason in *pszWhy, for a malformed
// file or a size that cannot be had.
HBITMAP CreateBitmapFromFile(const uint8_t* pData, size_t nSize, LONG cx, LONG cy, bool bDibSection,
                             const SPixelFormat& displayFormat, const char** pszWhy);

}  // namespace host
