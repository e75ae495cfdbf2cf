#include "PixelPlane.h"

#include "core/PixelBuffer.h"

#include <cstring>
#include <initializer_list>

namespace host {

namespace {

BYTE RedOf(COLORREF color)
{
    return BYTE(color & 0xFF);
}

BYTE GreenOf(COLORREF color)
{
    return BYTE((color >> 8) & 0xFF);
}

BYTE BlueOf(COLORREF color)
{
    return BYTE((color >> 16) & 0xFF);
}

COLORREF MakeColor(BYTE red, BYTE green, BYTE blue)
{
    return COLORREF(red) | (COLORREF(green) << 8) | (COLORREF(blue) << 16);
}

// The display format of one of the layouts that have one.
EPixelFormat FormatOf(EPixelLayout layout)
{
    switch (layout) {
    case EPixelLayout::kRgb555:
        return EPixelFormat::kRgb555;
    case EPixelLayout::kRgb565:
        return EPixelFormat::kRgb565;
    default:
        return EPixelFormat::kXrgb8888;
    }
}

// 0x00RRGGBB as a COLORREF, 0x00BBGGRR.
COLORREF ColorOfRgb(uint32_t nRgb)
{
    return MakeColor(BYTE(nRgb >> 16), BYTE(nRgb >> 8), BYTE(nRgb));
}

}  // namespace

bool SPixelPlane::GetDisplayFormat(EPixelFormat& format) const
{
    if (m_layout == EPixelLayout::kXrgb32 && m_nBitsPerPixel == 32)
        format = EPixelFormat::kXrgb8888;
    else if (m_layout == EPixelLayout::kRgb565 && m_nBitsPerPixel == 16)
        format = EPixelFormat::kRgb565;
    else if (m_layout == EPixelLayout::kRgb555 && m_nBitsPerPixel == 16)
        format = EPixelFormat::kRgb555;
    else
        return false;
    return true;
}

EPixelLayout SPixelPlane::LayoutOf(const SPixelFormat& format)
{
    if (format == SPixelFormat::Rgb565())
        return EPixelLayout::kRgb565;
    if (format == SPixelFormat::Rgb555())
        return EPixelLayout::kRgb555;
    return EPixelLayout::kXrgb32;
}

SPixelPlane SPixelPlane::OfBuffer(const CPixelBuffer* pPixels)
{
    SPixelPlane plane;
    if (pPixels == nullptr)
        return plane;
    // The pixels themselves say their format, which stays right even when
    // the display mode changes under a context.
    const SPixelFormat& format = pPixels->GetFormat();
    plane.m_pTopRow = pPixels->GetPixels();
    plane.m_nPitch = pPixels->GetPitch();
    plane.m_nWidth = pPixels->GetWidth();
    plane.m_nHeight = pPixels->GetHeight();
    plane.m_layout = LayoutOf(format);
    plane.m_nBitsPerPixel = int(format.m_dwBits);
    return plane;
}

DWORD SPixelPlane::Read(LONG x, LONG y) const
{
    const uint8_t* pRow = Row(y);
    switch (m_nBitsPerPixel) {
    case 1:
        return (pRow[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
        return (pRow[x >> 1] >> ((x & 1) != 0 ? 0 : 4)) & 0xF;
    case 8:
        return pRow[x];
    case 16: {
        uint16_t nValue;
        std::memcpy(&nValue, pRow + x * 2, 2);
        return nValue;
    }
    case 24: {
        const uint8_t* p = pRow + x * 3;
        return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16);
    }
    default: {
        uint32_t nValue;
        std::memcpy(&nValue, pRow + x * 4, 4);
        return nValue;
    }
    }
}

void SPixelPlane::Write(LONG x, LONG y, DWORD dwValue) const
{
    uint8_t* pRow = Row(y);
    switch (m_nBitsPerPixel) {
    case 1: {
        const uint8_t nBit = uint8_t(0x80 >> (x & 7));
        pRow[x >> 3] = (dwValue & 1) != 0 ? uint8_t(pRow[x >> 3] | nBit) : uint8_t(pRow[x >> 3] & ~nBit);
        break;
    }
    case 4: {
        uint8_t& byte = pRow[x >> 1];
        byte = (x & 1) != 0 ? uint8_t((byte & 0xF0) | (dwValue & 0xF))
                            : uint8_t((byte & 0x0F) | ((dwValue & 0xF) << 4));
        break;
    }
    case 8:
        pRow[x] = uint8_t(dwValue);
        break;
    case 16: {
        const uint16_t nValue = uint16_t(dwValue);
        std::memcpy(pRow + x * 2, &nValue, 2);
        break;
    }
    case 24: {
        uint8_t* p = pRow + x * 3;
        p[0] = uint8_t(dwValue);
        p[1] = uint8_t(dwValue >> 8);
        p[2] = uint8_t(dwValue >> 16);
        break;
    }
    default: {
        const uint32_t nValue = dwValue;
        std::memcpy(pRow + x * 4, &nValue, 4);
        break;
    }
    }
}

COLORREF SPixelPlane::ColorOf(DWORD dwValue) const
{
    switch (m_layout) {
    case EPixelLayout::kIndexed: {
        if (m_pPalette == nullptr || dwValue >= DWORD(m_nColors))
            return 0;
        const RGBQUAD& entry = m_pPalette[dwValue];
        return MakeColor(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
    }
    case EPixelLayout::kBgr24:
        return MakeColor(BYTE(dwValue >> 16), BYTE(dwValue >> 8), BYTE(dwValue));
    case EPixelLayout::kMono:
        return (dwValue & 1) != 0 ? 0xFFFFFF : 0;
    default:
        return ColorOfRgb(RgbOfPixel(FormatOf(m_layout), dwValue));
    }
}

DWORD SPixelPlane::ValueOf(COLORREF color) const
{
    const BYTE red = RedOf(color);
    const BYTE green = GreenOf(color);
    const BYTE blue = BlueOf(color);
    switch (m_layout) {
    case EPixelLayout::kIndexed: {
        // The first entry of the least squared distance, an exact one if there is.
        DWORD dwBest = 0;
        long nBest = -1;
        for (int i = 0; i < m_nColors; ++i) {
            const RGBQUAD& entry = m_pPalette[i];
            const long nRed = long(entry.rgbRed) - red;
            const long nGreen = long(entry.rgbGreen) - green;
            const long nBlue = long(entry.rgbBlue) - blue;
            const long nDistance = nRed * nRed + nGreen * nGreen + nBlue * nBlue;
            if (nBest < 0 || nDistance < nBest) {
                nBest = nDistance;
                dwBest = DWORD(i);
                if (nDistance == 0)
                    break;
            }
        }
        return dwBest;
    }
    case EPixelLayout::kBgr24:
        return DWORD(blue) | (DWORD(green) << 8) | (DWORD(red) << 16);
    case EPixelLayout::kMono:
        return (color & 0xFFFFFF) == 0xFFFFFF ? 1 : 0;
    default:
        return PixelOfRgb(FormatOf(m_layout), DWORD(red) << 16 | DWORD(green) << 8 | blue);
    }
}

bool SPixelPlane::SharesValuesWith(const SPixelPlane& other) const
{
    if (m_layout != other.m_layout || m_nBitsPerPixel != other.m_nBitsPerPixel)
        return false;
    if (m_layout != EPixelLayout::kIndexed)
        return true;
    if (m_nColors != other.m_nColors)
        return false;
    for (int i = 0; i < m_nColors; ++i) {
        const RGBQUAD& a = m_pPalette[i];
        const RGBQUAD& b = other.m_pPalette[i];
        if (a.rgbRed != b.rgbRed || a.rgbGreen != b.rgbGreen || a.rgbBlue != b.rgbBlue)
            return false;
    }
    return true;
}

}  // namespace host
