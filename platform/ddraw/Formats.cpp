#include "Formats.h"

#include <initializer_list>

namespace host {

void DescribeFormat(const CPixelFormat& format, DDPIXELFORMAT& description)
{
    description = DDPIXELFORMAT();
    description.dwSize = sizeof(DDPIXELFORMAT);
    description.dwFlags = DDPF_RGB;
    description.dwRGBBitCount = format.m_dwBits;
    description.dwRBitMask = format.m_dwRedMask;
    description.dwGBitMask = format.m_dwGreenMask;
    description.dwBBitMask = format.m_dwBlueMask;
}

const CPixelFormat* FormatOfDescription(const DDPIXELFORMAT& description)
{
    if ((description.dwFlags & DDPF_RGB) == 0)
        return nullptr;
    for (const CPixelFormat* pCandidate :
         {&CPixelFormat::Xrgb8888(), &CPixelFormat::Rgb565(), &CPixelFormat::Rgb555()}) {
        if (description.dwRGBBitCount == pCandidate->m_dwBits && description.dwRBitMask == pCandidate->m_dwRedMask &&
            description.dwGBitMask == pCandidate->m_dwGreenMask && description.dwBBitMask == pCandidate->m_dwBlueMask)
            return pCandidate;
    }
    return nullptr;
}

}  // namespace host
