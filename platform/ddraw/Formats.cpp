#include "Formats.h"

#include <initializer_list>

namespace host {

void DescribeFormat(const SPixelFormat& format, DDPIXELFORMAT& description)
{
    description = DDPIXELFORMAT();
    description.dwSize = sizeof(DDPIXELFORMAT);
    description.dwFlags = DDPF_RGB;
    description.dwRGBBitCount = format.m_dwBits;
    description.dwRBitMask = format.m_dwRedMask;
    description.dwGBitMask = format.m_dwGreenMask;
    description.dwBBitMask = format.m_dwBlueMask;
}

const SPixelFormat* FormatOfDescription(const DDPIXELFORMAT& description)
{
    if ((description.dwFlags & DDPF_RGB) == 0)
        return nullptr;
    for (const SPixelFormat* pCandidate :
         {&SPixelFormat::Xrgb8888(), &SPixelFormat::Rgb565(), &SPixelFormat::Rgb555()}) {
        if (description.dwRGBBitCount == pCandidate->m_dwBits && description.dwRBitMask == pCandidate->m_dwRedMask &&
            description.dwGBitMask == pCandidate->m_dwGreenMask && description.dwBBitMask == pCandidate->m_dwBlueMask)
            return pCandidate;
    }
    return nullptr;
}

}  // namespace host
