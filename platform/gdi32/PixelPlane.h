#pragma once
// Pixels as GDI draws on them: a bitmap's or a DirectDraw surface's rows, in
// one of the layouts a DIB or the display can have, with the palette of an
// indexed bitmap.

#include "backend_interface/PixelConversion.h"
#include "win32/Gdi32.h"

#include <cstddef>
#include <cstdint>

namespace host {

class CPixelBuffer;
struct SPixelFormat;

enum class EPixelLayout {
    // One bit a pixel whose colours come from the device context, as in a
    // monochrome bitmap of the device.
    kMono,
    // 1, 4 or 8 bits a pixel naming a palette entry.
    kIndexed,
    kRgb555,
    kRgb565,
    // Three bytes a pixel: blue, green, red.
    kBgr24,
    // One 32-bit word a pixel, 0x00RRGGBB.
    kXrgb32,
};

struct SPixelPlane {
    uint8_t* m_pTopRow = nullptr;
    // Bytes from one row to the next one down; negative for bottom-up DIBs.
    ptrdiff_t m_nPitch = 0;
    LONG m_nWidth = 0;
    LONG m_nHeight = 0;
    EPixelLayout m_layout = EPixelLayout::kXrgb32;
    int m_nBitsPerPixel = 32;
    const RGBQUAD* m_pPalette = nullptr;
    int m_nColors = 0;

    // The pixels of a DirectDraw surface, in the display format they are in.
    static SPixelPlane OfBuffer(const CPixelBuffer* pPixels);
    static EPixelLayout LayoutOf(const SPixelFormat& format);

    // The display format the plane's pixels are in; false for the layouts
    // only GDI has.
    bool GetDisplayFormat(EPixelFormat& format) const;

    uint8_t* Row(LONG y) const { return m_pTopRow + ptrdiff_t(y) * m_nPitch; }
    DWORD Read(LONG x, LONG y) const;
    void Write(LONG x, LONG y, DWORD dwValue) const;

    // The colour a pixel value stands for; an index beyond the palette is
    // black. Not for monochrome planes, whose colours a device context gives.
    COLORREF ColorOf(DWORD dwValue) const;
    // The pixel value of a colour: its channels cut to the layout's bits, or
    // the nearest palette entry.
    DWORD ValueOf(COLORREF color) const;

    // Pixel values mean the same colours in both planes, so they can be
    // copied as they are.
    bool SharesValuesWith(const SPixelPlane& other) const;
};

}  // namespace host
