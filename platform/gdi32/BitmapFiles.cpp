#include "BitmapDecoder.h"
#include "Gdi32Host.h"
#include "PngDecoder.h"
#include "Raster.h"

#include <memory>

namespace host {

namespace {

// The bitmap redrawn at another size, or as a device bitmap in the display's
// format; the original is deleted either way.
CBitmap* Remake(CBitmap* pBitmap, LONG nWidth, LONG nHeight, bool bDibSection, const SPixelFormat& displayFormat)
{
    // Both bitmaps go if the copy runs out of memory on the way.
    const std::unique_ptr<CBitmap> pOriginal(pBitmap);
    std::unique_ptr<CBitmap> pResult;
    if (bDibSection) {
        pResult.reset(CBitmap::Create(nWidth, nHeight, pBitmap->GetLayout(), pBitmap->GetBitsPerPixel(), true,
                                      pBitmap->GetPalette().data(), int(pBitmap->GetPalette().size())));
    } else {
        pResult.reset(
            CBitmap::Create(nWidth, nHeight, SPixelPlane::LayoutOf(displayFormat), int(displayFormat.m_dwBits), false));
    }
    if (pResult != nullptr) {
        StretchRaster(pResult->GetPlane(), SRasterArea{0, 0, nWidth, nHeight}, pBitmap->GetPlane(),
                      SRasterArea{0, 0, pBitmap->GetWidth(), pBitmap->GetHeight()}, ERasterOp::kCopy, SRasterColors());
    }
    return pResult.release();
}

}  // namespace

HBITMAP CreateBitmapFromFile(const uint8_t* pData, size_t nSize, LONG cx, LONG cy, bool bDibSection,
                             const SPixelFormat& displayFormat, const char** pszWhy)
{
    CBitmap* pBitmap = IsPngFile(pData, nSize) ? DecodePngFile(pData, nSize, pszWhy)
                                               : DecodeBitmapFile(pData, nSize, pszWhy);
    if (pBitmap == nullptr)
        return nullptr;
    const LONG nWidth = cx != 0 ? cx : pBitmap->GetWidth();
    const LONG nHeight = cy != 0 ? cy : pBitmap->GetHeight();
    if (nWidth != pBitmap->GetWidth() || nHeight != pBitmap->GetHeight() || !bDibSection)
        pBitmap = Remake(pBitmap, nWidth, nHeight, bDibSection, displayFormat);
    if (pBitmap == nullptr) {
        *pszWhy = "no bitmap of that size can be had";
        return nullptr;
    }
    return pBitmap->GetBitmapHandle();
}

}  // namespace host
