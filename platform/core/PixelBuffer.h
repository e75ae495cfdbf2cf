#pragma once
// Pixels of one of the display's formats in memory of their own: what a
// DirectDraw surface and the screen keep their pictures in.

#include "PixelFormat.h"

#include <cstdint>
#include <memory>

namespace host {

class CPixelBuffer {
public:
    // A picture of that size, every pixel 0; null when the memory cannot be had.
    static std::unique_ptr<CPixelBuffer> Create(LONG nWidth, LONG nHeight, const SPixelFormat& format);
    ~CPixelBuffer();
    CPixelBuffer(const CPixelBuffer&) = delete;
    CPixelBuffer& operator=(const CPixelBuffer&) = delete;

    LONG GetWidth() const { return m_nWidth; }
    LONG GetHeight() const { return m_nHeight; }
    // Bytes from one row to the next, a multiple of 4.
    LONG GetPitch() const { return m_nPitch; }
    const SPixelFormat& GetFormat() const { return *m_pFormat; }
    uint8_t* GetPixels() const { return m_pPixels; }
    uint8_t* Row(LONG y) const { return m_pPixels + ptrdiff_t(y) * m_nPitch; }
    RECT GetRect() const { return RECT{0, 0, m_nWidth, m_nHeight}; }
    SPixelView GetView() const;

private:
    CPixelBuffer(LONG nWidth, LONG nHeight, LONG nPitch, const SPixelFormat& format, uint8_t* pPixels);

    LONG m_nWidth;
    LONG m_nHeight;
    LONG m_nPitch;
    const SPixelFormat* m_pFormat;
    uint8_t* m_pPixels;
};

}  // namespace host
