#include "PresentedPicture.h"

#include "ReplayFormat.h"

#include <algorithm>

namespace host {

void CPresentedPicture::OnWindowPresented(const SNativeWindow& window)
{
    if (m_bPresented)
        return;
    m_bPresented = true;
    m_window = window;
}

SRect CPresentedPicture::Area() const
{
    if (!m_bPresented || m_screen.m_pPixels == nullptr)
        return SRect();
    return m_window.m_bFullScreen ? SRect{0, 0, m_screen.m_nWidth, m_screen.m_nHeight} : m_window.m_rcClient;
}

uint64_t CPresentedPicture::Hash(int32_t nFirstRow, int32_t nEvery) const
{
    const SRect rc = Area();
    uint64_t nHash = HashBytes(reinterpret_cast<const uint8_t*>(&rc), sizeof rc, uint64_t(m_screen.m_format));
    const int32_t nLeft = std::max(rc.m_nLeft, 0);
    const int32_t nRight = std::min(rc.m_nRight, m_screen.m_nWidth);
    if (nLeft >= nRight)
        return nHash;
    const size_t nBytes = size_t(nRight - nLeft) * BytesPerPixel(m_screen.m_format);
    for (int32_t y = rc.m_nTop + nFirstRow; y < std::min(rc.m_nBottom, m_screen.m_nHeight); y += nEvery) {
        if (y >= 0)
            nHash = HashBytes(m_screen.Row(y) + size_t(nLeft) * BytesPerPixel(m_screen.m_format), nBytes, nHash);
    }
    return nHash;
}

bool CPresentedPicture::Capture(std::vector<uint32_t>& pixels, int32_t& nWidth, int32_t& nHeight) const
{
    const SRect rc = Area();
    nWidth = rc.GetWidth();
    nHeight = rc.GetHeight();
    if (nWidth <= 0 || nHeight <= 0)
        return false;
    pixels.assign(size_t(nWidth) * size_t(nHeight), 0);
    for (int32_t y = std::max(rc.m_nTop, 0); y < std::min(rc.m_nBottom, m_screen.m_nHeight); ++y) {
        uint32_t* pOut = pixels.data() + size_t(y - rc.m_nTop) * size_t(nWidth);
        for (int32_t x = std::max(rc.m_nLeft, 0); x < std::min(rc.m_nRight, m_screen.m_nWidth); ++x)
            pOut[x - rc.m_nLeft] = RgbOfPixel(m_screen.m_format, m_screen.PixelAt(x, y));
    }
    return true;
}

}  // namespace host
