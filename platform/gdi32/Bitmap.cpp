/*
 * Builds bitmaps as a zero-filled block of rows plus an optional palette, and hands that storage
 * out in two forms: a pixel plane for drawing and a BITMAP or DIBSECTION record for queries.
 * Create checks the request before it allocates, so the constructor only records the shape and
 * works out the stride. That stride and the row order then decide how the plane walks the bits and
 * what the records report. A plane borrows the bitmap's memory and must not outlive it.
 */
#include "Bitmap.h"

#include "win32/Kernel32.h"

#include <cstring>
#include <new>

namespace host {

namespace {

// Bitmaps larger than this on a side, or in all, are refused rather than risked.
const LONG kLargestSide = 16384;
const uint64_t kLargestByteCount = uint64_t(256) << 20;

bool IsValidDepth(EPixelLayout layout, int nBitsPerPixel)
{
    // Mono and 1-bit indexed share a depth, so depth alone cannot name a layout.
    switch (layout) {
    case EPixelLayout::kMono:
        return nBitsPerPixel == 1;
    case EPixelLayout::kIndexed:
        return nBitsPerPixel == 1 || nBitsPerPixel == 4 || nBitsPerPixel == 8;
    case EPixelLayout::kRgb555:
    case EPixelLayout::kRgb565:
        return nBitsPerPixel == 16;
    case EPixelLayout::kBgr24:
        return nBitsPerPixel == 24;
    case EPixelLayout::kXrgb32:
        return nBitsPerPixel == 32;
    }
    return false;
}

// DIB rows end on a 32-bit boundary, device bitmap rows on a 16-bit one.
LONG StrideOf(LONG nWidth, int nBitsPerPixel, bool bDibSection)
{
    const int64_t nBits = int64_t(nWidth) * nBitsPerPixel;
    // Rounds up to whole units: 3 pixels of 24 bits are 72 bits, giving 12 bytes in a DIB section
    // and 10 in a device bitmap.
    return bDibSection ? LONG((nBits + 31) / 32 * 4) : LONG((nBits + 15) / 16 * 2);
}

}  // namespace

CBitmap::CBitmap(LONG nWidth, LONG nHeight, EPixelLayout layout, int nBitsPerPixel, bool bDibSection, bool bStock)
    : CGdiObject(EGdiKind::kBitmap, bStock),
      m_nWidth(nWidth),
      m_nHeight(nHeight),
      m_layout(layout),
      m_nBitsPerPixel(nBitsPerPixel),
      m_bDibSection(bDibSection),
      m_bTopDown(!bDibSection),
      m_nStride(StrideOf(nWidth, nBitsPerPixel, bDibSection))
{
}

CBitmap* CBitmap::Create(LONG nWidth, LONG nHeight, EPixelLayout layout, int nBitsPerPixel, bool bDibSection,
                         const RGBQUAD* pPalette, int nColors, bool bTopDown)
{
    if (nWidth <= 0 || nHeight <= 0 || !IsValidDepth(layout, nBitsPerPixel) || nColors < 0 ||
        (layout == EPixelLayout::kIndexed && nColors > (1 << nBitsPerPixel))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A huge width can overflow the LONG stride, but the side test below refuses it whatever
    // nBytes comes to.
    const uint64_t nBytes = uint64_t(StrideOf(nWidth, nBitsPerPixel, bDibSection)) * uint64_t(nHeight);
    if (nWidth > kLargestSide || nHeight > kLargestSide || nBytes > kLargestByteCount) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    CBitmap* pBitmap = nullptr;
    try {
        pBitmap = new CBitmap(nWidth, nHeight, layout, nBitsPerPixel, bDibSection, false);
        // Device bitmaps are top-down whatever the caller asks.
        pBitmap->m_bTopDown = bTopDown || !bDibSection;
        pBitmap->m_bits.assign(size_t(nBytes), 0);
        if (layout == EPixelLayout::kIndexed && pPalette != nullptr)
            pBitmap->m_palette.assign(pPalette, pPalette + nColors);
    } catch (const std::bad_alloc&) {
        // Still null if the object itself could not be allocated; otherwise this frees a bitmap
        // whose bits or palette could not be.
        delete pBitmap;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return pBitmap;
}

CBitmap& CBitmap::StockMonochrome()
{
    // Built on the first call and shared by all later ones; its single row takes 2 bytes.
    static CBitmap* s_pBitmap = [] {
        auto* pBitmap = new CBitmap(1, 1, EPixelLayout::kMono, 1, false, true);
        pBitmap->m_bits.assign(size_t(pBitmap->m_nStride), 0);
        return pBitmap;
    }();
    return *s_pBitmap;
}

SPixelPlane CBitmap::GetPlane()
{
    SPixelPlane plane;
    plane.m_nWidth = m_nWidth;
    plane.m_nHeight = m_nHeight;
    plane.m_layout = m_layout;
    plane.m_nBitsPerPixel = m_nBitsPerPixel;
    plane.m_pPalette = m_palette.data();
    plane.m_nColors = int(m_palette.size());
    if (!m_bTopDown) {
        // The top row of a bottom-up bitmap lies last in memory, so the pitch is negative: with 3
        // rows of 12 bytes, the plane starts at offset 24 and reaches row 2 at offset 0.
        plane.m_pTopRow = m_bits.data() + size_t(m_nStride) * size_t(m_nHeight - 1);
        plane.m_nPitch = -ptrdiff_t(m_nStride);
    } else {
        plane.m_pTopRow = m_bits.data();
        plane.m_nPitch = m_nStride;
    }
    return plane;
}

// A null buffer asks for the size needed, and one too small for a BITMAP gets 0.
int CBitmap::Describe(int nBytes, void* pBuffer) const
{
    const int nWanted = m_bDibSection ? int(sizeof(DIBSECTION)) : int(sizeof(BITMAP));
    if (pBuffer == nullptr)
        return nWanted;
    if (nBytes < int(sizeof(BITMAP)))
        return 0;

    BITMAP bitmap;
    bitmap.bmType = 0;
    bitmap.bmWidth = m_nWidth;
    bitmap.bmHeight = m_nHeight;
    bitmap.bmWidthBytes = m_nStride;
    bitmap.bmPlanes = 1;
    bitmap.bmBitsPixel = WORD(m_nBitsPerPixel);
    // Only a DIB section lets the program at its bits.
    bitmap.bmBits = m_bDibSection ? const_cast<uint8_t*>(m_bits.data()) : nullptr;
    // A DIB section also settles for the plain BITMAP when the buffer cannot hold a whole
    // DIBSECTION.
    if (!m_bDibSection || nBytes < int(sizeof(DIBSECTION))) {
        std::memcpy(pBuffer, &bitmap, sizeof bitmap);
        return int(sizeof bitmap);
    }

    DIBSECTION section;
    // Fields not set below stay zero, including the masks of layouts the switch passes over.
    std::memset(&section, 0, sizeof section);
    section.dsBm = bitmap;
    section.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
    section.dsBmih.biWidth = m_nWidth;
    section.dsBmih.biHeight = m_bTopDown ? -m_nHeight : m_nHeight;
    section.dsBmih.biPlanes = 1;
    section.dsBmih.biBitCount = WORD(m_nBitsPerPixel);
    // Only 5-6-5 is reported as bit fields; 5-5-5 and 32-bit stay BI_RGB though their masks are
    // filled in too.
    section.dsBmih.biCompression = m_layout == EPixelLayout::kRgb565 ? BI_BITFIELDS : BI_RGB;
    section.dsBmih.biSizeImage = DWORD(m_bits.size());
    section.dsBmih.biClrUsed = DWORD(m_palette.size());
    switch (m_layout) {
    case EPixelLayout::kRgb555:
        section.dsBitfields[0] = 0x7C00;
        section.dsBitfields[1] = 0x03E0;
        section.dsBitfields[2] = 0x001F;
        break;
    case EPixelLayout::kRgb565:
        section.dsBitfields[0] = 0xF800;
        section.dsBitfields[1] = 0x07E0;
        section.dsBitfields[2] = 0x001F;
        break;
    case EPixelLayout::kXrgb32:
        section.dsBitfields[0] = 0x00FF0000;
        section.dsBitfields[1] = 0x0000FF00;
        section.dsBitfields[2] = 0x000000FF;
        break;
    default:
        break;
    }
    std::memcpy(pBuffer, &section, sizeof section);
    return int(sizeof section);
}

}  // namespace host
