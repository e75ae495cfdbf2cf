#pragma once
// One rasterised line of text: a pixel per byte, 1 where the glyphs cover it
// and 0 elsewhere, in the box of the text's character cells.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

class CTextMask {
public:
    CTextMask(int nWidth, int nHeight, int nAscent);

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    // The baseline's row, counted from the top of the cell.
    int GetAscent() const { return m_nAscent; }
    // 0 outside the box.
    uint8_t GetPixel(int x, int y) const;
    const uint8_t* GetRow(int y) const { return m_pixels.data() + size_t(y) * size_t(m_nWidth); }
    void SetPixel(int x, int y);
    int CountSetPixels() const;

private:
    int m_nWidth;
    int m_nHeight;
    int m_nAscent;
    std::vector<uint8_t> m_pixels;
};

}  // namespace host
