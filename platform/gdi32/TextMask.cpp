#include "TextMask.h"

#include <algorithm>

namespace host {

CTextMask::CTextMask(int nWidth, int nHeight, int nAscent)
    : m_nWidth(std::max(nWidth, 0)),
      m_nHeight(std::max(nHeight, 0)),
      m_nAscent(nAscent),
      m_pixels(size_t(m_nWidth) * size_t(m_nHeight), 0)
{
}

uint8_t CTextMask::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return 0;
    return m_pixels[size_t(y) * size_t(m_nWidth) + size_t(x)];
}

void CTextMask::SetPixel(int x, int y)
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return;
    m_pixels[size_t(y) * size_t(m_nWidth) + size_t(x)] = 1;
}

int CTextMask::CountSetPixels() const
{
    return int(std::count(m_pixels.begin(), m_pixels.end(), uint8_t(1)));
}

}  // namespace host
