#pragma once
// The pixel formats of the display, 32-bit XRGB, 16-bit 5-6-5 and 5-5-5, as
// DirectDraw describes them: bits and channel masks. Pixels are converted
// between them by backend_interface/PixelConversion.h.

#include "backend_interface/Display.h"
#include "win32/WinTypes.h"

namespace host {

struct SPixelFormat {
    EPixelFormat m_id;
    DWORD m_dwBits;
    DWORD m_dwRedMask;
    DWORD m_dwGreenMask;
    DWORD m_dwBlueMask;

    static const SPixelFormat& Xrgb8888();
    static const SPixelFormat& Rgb565();
    static const SPixelFormat& Rgb555();
    static const SPixelFormat& Of(EPixelFormat id);

    DWORD GetBytesPerPixel() const { return m_dwBits / 8; }

    bool operator==(const SPixelFormat& other) const { return m_id == other.m_id; }
    bool operator!=(const SPixelFormat& other) const { return !(*this == other); }
};

}  // namespace host
