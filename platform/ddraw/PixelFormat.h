#pragma once
// The pixel formats of the display: 32-bit XRGB, 16-bit 5-6-5 and 5-5-5.

#include "DirectDraw.h"

#include <SDL2/SDL_pixels.h>

namespace host {

struct CPixelFormat {
    DWORD m_dwBits;
    DWORD m_dwRedMask;
    DWORD m_dwGreenMask;
    DWORD m_dwBlueMask;
    Uint32 m_nSdlFormat;

    static const CPixelFormat& Xrgb8888();
    static const CPixelFormat& Rgb565();
    static const CPixelFormat& Rgb555();

    // The format a surface description asks for, or null if it is not one of these.
    static const CPixelFormat* FromDescription(const DDPIXELFORMAT& format);

    DWORD GetBytesPerPixel() const { return m_dwBits / 8; }
    // The pixel value of an RGB colour, each channel cut to its bits.
    DWORD FromRgb(BYTE red, BYTE green, BYTE blue) const;
    void ToRgb(DWORD dwPixel, BYTE& red, BYTE& green, BYTE& blue) const;
    void Describe(DDPIXELFORMAT& format) const;

    bool operator==(const CPixelFormat& other) const { return m_nSdlFormat == other.m_nSdlFormat; }
    bool operator!=(const CPixelFormat& other) const { return !(*this == other); }
};

}  // namespace host
