// DIB sections: bitmaps in a device-independent layout whose bits the
// program reaches directly, and their colour tables.

#include "Bitmap.h"
#include "DeviceContext.h"
#include "core/Trace.h"
#include "win32/Kernel32.h"

#include <algorithm>
#include <cstring>

using host::CBitmap;
using host::EPixelLayout;

namespace {

// The three colour masks of BI_BITFIELDS, which follow a plain header and
// are part of the larger ones.
void ReadMasks(const BITMAPINFO* pbmi, DWORD masks[3])
{
    const BYTE* pHeader = reinterpret_cast<const BYTE*>(pbmi);
    std::memcpy(masks, pHeader + sizeof(BITMAPINFOHEADER), 3 * sizeof(DWORD));
}

bool LayoutFor(const BITMAPINFO* pbmi, EPixelLayout& layout)
{
    const BITMAPINFOHEADER& header = pbmi->bmiHeader;
    const DWORD dwCompression = header.biCompression;
    DWORD masks[3] = {0, 0, 0};
    if (dwCompression == BI_BITFIELDS)
        ReadMasks(pbmi, masks);
    switch (header.biBitCount) {
    case 1:
    case 4:
    case 8:
        layout = EPixelLayout::kIndexed;
        return dwCompression == BI_RGB;
    case 16:
        if (dwCompression == BI_RGB || (masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F)) {
            layout = EPixelLayout::kRgb555;
            return dwCompression == BI_RGB || dwCompression == BI_BITFIELDS;
        }
        layout = EPixelLayout::kRgb565;
        return dwCompression == BI_BITFIELDS && masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F;
    case 24:
        layout = EPixelLayout::kBgr24;
        return dwCompression == BI_RGB;
    case 32:
        layout = EPixelLayout::kXrgb32;
        return dwCompression == BI_RGB || (dwCompression == BI_BITFIELDS && masks[0] == 0x00FF0000 &&
                                           masks[1] == 0x0000FF00 && masks[2] == 0x000000FF);
    default:
        return false;
    }
}

}  // namespace

extern "C" HBITMAP WINAPI CreateDIBSection(HDC, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection,
                                           DWORD)
{
    if (ppvBits != nullptr)
        *ppvBits = nullptr;
    // Colour tables of palette indices and bits in a file mapping are not kept here.
    if (usage == DIB_PAL_COLORS || hSection != nullptr)
        return host::FailWithError(host::EService::kGdi32, "CreateDIBSection", ERROR_NOT_SUPPORTED, nullptr);
    EPixelLayout layout;
    if (pbmi == nullptr || usage != DIB_RGB_COLORS || pbmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) ||
        pbmi->bmiHeader.biPlanes != 1 || pbmi->bmiHeader.biWidth <= 0 || pbmi->bmiHeader.biHeight == 0 ||
        pbmi->bmiHeader.biHeight == LONG(0x80000000) || !LayoutFor(pbmi, layout))
        return host::FailWithError(host::EService::kGdi32, "CreateDIBSection", ERROR_INVALID_PARAMETER, nullptr);

    const BITMAPINFOHEADER& header = pbmi->bmiHeader;
    const RGBQUAD* pColors = nullptr;
    int nColors = 0;
    if (layout == EPixelLayout::kIndexed) {
        const DWORD dwMost = DWORD(1) << header.biBitCount;
        if (header.biClrUsed > dwMost)
            return host::FailWithError(host::EService::kGdi32, "CreateDIBSection", ERROR_INVALID_PARAMETER, nullptr);
        nColors = int(header.biClrUsed != 0 ? header.biClrUsed : dwMost);
        pColors = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(pbmi) + header.biSize);
    }
    const bool bTopDown = header.biHeight < 0;
    CBitmap* pBitmap = CBitmap::Create(header.biWidth, bTopDown ? -header.biHeight : header.biHeight, layout,
                                       header.biBitCount, true, pColors, nColors, bTopDown);
    if (pBitmap == nullptr)
        return nullptr;
    if (ppvBits != nullptr)
        *ppvBits = pBitmap->GetBits();
    return pBitmap->GetBitmapHandle();
}

extern "C" UINT WINAPI GetDIBColorTable(HDC hdc, UINT iStart, UINT cEntries, RGBQUAD* prgbq)
{
    host::CDeviceContext* pContext = host::CDeviceContext::FromHandle(hdc);
    CBitmap* pBitmap = pContext != nullptr ? pContext->GetBitmap() : nullptr;
    if (pBitmap == nullptr || !pBitmap->IsDibSection() || prgbq == nullptr)
        return 0;
    const std::vector<RGBQUAD>& palette = pBitmap->GetPalette();
    if (iStart >= palette.size())
        return 0;
    const UINT nCount = std::min<UINT>(cEntries, UINT(palette.size()) - iStart);
    std::copy(palette.begin() + iStart, palette.begin() + iStart + nCount, prgbq);
    return nCount;
}
