#include "PixelFormat.h"

#include <initializer_list>

namespace host {

namespace {

// Where a channel's bits lie in a pixel, and how many there are.
struct SChannel {
    int nShift;
    int nBits;
};

SChannel ChannelOf(DWORD dwMask)
{
    SChannel channel = {0, 0};
    while (((dwMask >> channel.nShift) & 1) == 0)
        ++channel.nShift;
    while (((dwMask >> (channel.nShift + channel.nBits)) & 1) != 0)
        ++channel.nBits;
    return channel;
}

// The value of one channel: its bits taken from the top of the 8-bit value.
DWORD PackChannel(BYTE value, DWORD dwMask)
{
    if (dwMask == 0)
        return 0;
    const SChannel channel = ChannelOf(dwMask);
    return (DWORD(value) >> (8 - channel.nBits)) << channel.nShift;
}

// The 8-bit value of one channel, its bits repeated into the low ones so that
// full intensity stays 255.
BYTE UnpackChannel(DWORD dwPixel, DWORD dwMask)
{
    if (dwMask == 0)
        return 0;
    const SChannel channel = ChannelOf(dwMask);
    const int nShift = channel.nShift;
    const int nBits = channel.nBits;
    DWORD dwValue = (dwPixel & dwMask) >> nShift;
    DWORD dwWide = dwValue << (8 - nBits);
    for (int nFilled = nBits; nFilled < 8; nFilled += nBits)
        dwWide |= dwValue << (8 - nBits) >> nFilled;
    return BYTE(dwWide);
}

}  // namespace

const CPixelFormat& CPixelFormat::Xrgb8888()
{
    static const CPixelFormat s_format{32, 0x00FF0000, 0x0000FF00, 0x000000FF, SDL_PIXELFORMAT_RGB888};
    return s_format;
}

const CPixelFormat& CPixelFormat::Rgb565()
{
    static const CPixelFormat s_format{16, 0xF800, 0x07E0, 0x001F, SDL_PIXELFORMAT_RGB565};
    return s_format;
}

const CPixelFormat& CPixelFormat::Rgb555()
{
    static const CPixelFormat s_format{16, 0x7C00, 0x03E0, 0x001F, SDL_PIXELFORMAT_RGB555};
    return s_format;
}

const CPixelFormat* CPixelFormat::FromDescription(const DDPIXELFORMAT& format)
{
    if ((format.dwFlags & DDPF_RGB) == 0)
        return nullptr;
    for (const CPixelFormat* pCandidate : {&Xrgb8888(), &Rgb565(), &Rgb555()}) {
        if (format.dwRGBBitCount == pCandidate->m_dwBits && format.dwRBitMask == pCandidate->m_dwRedMask &&
            format.dwGBitMask == pCandidate->m_dwGreenMask && format.dwBBitMask == pCandidate->m_dwBlueMask)
            return pCandidate;
    }
    return nullptr;
}

DWORD CPixelFormat::FromRgb(BYTE red, BYTE green, BYTE blue) const
{
    return PackChannel(red, m_dwRedMask) | PackChannel(green, m_dwGreenMask) | PackChannel(blue, m_dwBlueMask);
}

void CPixelFormat::ToRgb(DWORD dwPixel, BYTE& red, BYTE& green, BYTE& blue) const
{
    red = UnpackChannel(dwPixel, m_dwRedMask);
    green = UnpackChannel(dwPixel, m_dwGreenMask);
    blue = UnpackChannel(dwPixel, m_dwBlueMask);
}

void CPixelFormat::Describe(DDPIXELFORMAT& format) const
{
    format = DDPIXELFORMAT();
    format.dwSize = sizeof(DDPIXELFORMAT);
    format.dwFlags = DDPF_RGB;
    format.dwRGBBitCount = m_dwBits;
    format.dwRBitMask = m_dwRedMask;
    format.dwGBitMask = m_dwGreenMask;
    format.dwBBitMask = m_dwBlueMask;
}

}  // namespace host
