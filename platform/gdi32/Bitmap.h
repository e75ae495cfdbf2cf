#pragma once
// A bitmap: a device bitmap (rows top-down, not reachable by the program) or
// a DIB section (rows bottom-up in DIB layout, its bits handed out), with the
// palette of an indexed picture.

#include "GdiObject.h"
#include "PixelPlane.h"

#include <vector>

namespace host {

class CBitmap final : public CGdiObject {
public:
    // A zero-filled bitmap of 1, 4, 8, 16, 24 or 32 bits a pixel; the layout
    // tells a monochrome device bitmap from an indexed one and 5-5-5 from
    // 5-6-5. Null, with the error set, when it cannot be made.
    static CBitmap* Create(LONG nWidth, LONG nHeight, EPixelLayout layout, int nBitsPerPixel, bool bDibSection,
                           const RGBQUAD* pPalette = nullptr, int nColors = 0, bool bTopDown = false);
    // The 1 x 1 monochrome bitmap that every new memory device context holds.
    static CBitmap& StockMonochrome();

    SPixelPlane GetPlane();
    HBITMAP GetBitmapHandle() { return static_cast<HBITMAP>(GetHandle()); }
    LONG GetWidth() const { return m_nWidth; }
    LONG GetHeight() const { return m_nHeight; }
    int GetBitsPerPixel() const { return m_nBitsPerPixel; }
    EPixelLayout GetLayout() const { return m_layout; }
    bool IsDibSection() const { return m_bDibSection; }
    // A DIB section asked for with a negative height keeps its rows top-down.
    bool IsTopDown() const { return m_bTopDown; }
    uint8_t* GetBits() { return m_bits.data(); }
    const std::vector<RGBQUAD>& GetPalette() const { return m_palette; }

    int Describe(int nBytes, void* pBuffer) const override;

private:
    CBitmap(LONG nWidth, LONG nHeight, EPixelLayout layout, int nBitsPerPixel, bool bDibSection, bool bStock);

    LONG m_nWidth;
    LONG m_nHeight;
    EPixelLayout m_layout;
    int m_nBitsPerPixel;
    bool m_bDibSection;
    bool m_bTopDown;
    LONG m_nStride;
    std::vector<uint8_t> m_bits;
    std::vector<RGBQUAD> m_palette;
};

}  // namespace host
