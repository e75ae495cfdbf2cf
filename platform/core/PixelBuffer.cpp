#include "PixelBuffer.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace host {

std::unique_ptr<CPixelBuffer> CPixelBuffer::Create(LONG nWidth, LONG nHeight, const SPixelFormat& format)
{
    if (nWidth <= 0 || nHeight <= 0)
        return nullptr;
    const uint64_t nPitch = (uint64_t(nWidth) * format.GetBytesPerPixel() + 3) & ~uint64_t(3);
    const uint64_t nBytes = nPitch * uint64_t(nHeight);
    if (nPitch > uint64_t(INT32_MAX))
        return nullptr;
    // Zeroed memory from the system costs nothing until it is written.
    auto* pPixels = static_cast<uint8_t*>(std::calloc(size_t(nBytes), 1));
    if (pPixels == nullptr)
        return nullptr;
    auto* pBuffer = new (std::nothrow) CPixelBuffer(nWidth, nHeight, LONG(nPitch), format, pPixels);
    if (pBuffer == nullptr)
        std::free(pPixels);
    return std::unique_ptr<CPixelBuffer>(pBuffer);
}

CPixelBuffer::CPixelBuffer(LONG nWidth, LONG nHeight, LONG nPitch, const SPixelFormat& format, uint8_t* pPixels)
    : m_nWidth(nWidth), m_nHeight(nHeight), m_nPitch(nPitch), m_pFormat(&format), m_pPixels(pPixels)
{
}

CPixelBuffer::~CPixelBuffer()
{
    std::free(m_pPixels);
}

SPixelView CPixelBuffer::GetView() const
{
    return SPixelView{m_pPixels, m_nWidth, m_nHeight, m_nPitch, m_pFormat->m_id};
}

}  // namespace host
