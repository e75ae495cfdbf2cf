// Pictures in offscreen surfaces: loaded from a bitmap or a PNG picture,
// converted to the display's format by one GDI copy when they are loaded, and
// keyed by the value of their top-left pixel; a picture's alpha is kept
// beside the surface.

#include "quorvelLibrary.h"

#if defined(_WIN32)
#include "graphics/PngPicture.h"
#endif

#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace quorvelLibrary {

namespace {

// The DirectDraw object, reached the way every derived class reaches it.
struct CDrawAccess : CGameObject {
    static IDirectDraw7* DirectDraw() { return m_pDD; }
};

HRESULT CopyBitmapToSurface(HBITMAP hBitmap, IDirectDrawSurface7* pSurface)
{
    if (hBitmap == nullptr || pSurface == nullptr)
        return E_FAIL;
    pSurface->Restore();

    // Without a memory context the calls below fail and the surface keeps its content.
    HDC hdcImage = CreateCompatibleDC(nullptr);
    if (hdcImage == nullptr)
        OutputDebugStringA("createcompatible dc failed\n");
    SelectObject(hdcImage, hBitmap);
    BITMAP bitmap;
    std::memset(&bitmap, 0, sizeof bitmap);
    GetObjectA(hBitmap, sizeof bitmap, &bitmap);

    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_HEIGHT | DDSD_WIDTH;
    pSurface->GetSurfaceDesc(&desc);

    // GDI converts the bitmap's pixels to the surface's format on the way.
    HDC hdcSurface = nullptr;
    const HRESULT hr = pSurface->GetDC(&hdcSurface);
    if (hr == DD_OK) {
        StretchBlt(hdcSurface, 0, 0, int(desc.dwWidth), int(desc.dwHeight), hdcImage, 0, 0, bitmap.bmWidth,
                   bitmap.bmHeight, SRCCOPY);
        pSurface->ReleaseDC(hdcSurface);
    }
    if (hdcImage != nullptr)
        DeleteDC(hdcImage);
    return hr;
}

// The value of the top-left pixel in the surface's own format, or
// 0xFFFFFFFF when the surface cannot be locked.
DWORD ReadColorKey(IDirectDrawSurface7* pSurface)
{
    DWORD dwKey = 0xFFFFFFFF;
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    HRESULT hr;
    while ((hr = pSurface->Lock(nullptr, &desc, 0, nullptr)) == DDERR_WASSTILLDRAWING) {
    }
    if (hr != DD_OK)
        return 0xFFFFFFFF;
    std::memcpy(&dwKey, desc.lpSurface, sizeof dwKey);
    const DWORD dwBits = desc.ddpfPixelFormat.dwRGBBitCount;
    if (dwBits < 32)
        dwKey &= (DWORD(1) << dwBits) - 1;
    pSurface->Unlock(nullptr);
    return dwKey;
}

// The alpha of a 32-bit DIB section, its high bytes, in rows from the top;
// empty when every pixel's is 0 (a plain 32-bit bitmap) or 255 (an opaque
// picture), either of which draws as a picture without alpha.
std::vector<BYTE> ReadAlpha(HBITMAP hBitmap)
{
    std::vector<BYTE> alpha;
    DIBSECTION section;
    std::memset(&section, 0, sizeof section);
    if (GetObjectA(hBitmap, sizeof section, &section) != int(sizeof section) || section.dsBm.bmBitsPixel != 32 ||
        section.dsBm.bmBits == nullptr || section.dsBm.bmWidth <= 0 || section.dsBm.bmHeight <= 0)
        return alpha;
    // Where a bitmap names its colours' masks, the alpha is the byte they leave.
    int nByte = 3;
    if (section.dsBmih.biCompression == BI_BITFIELDS) {
        const DWORD dwRest = ~(section.dsBitfields[0] | section.dsBitfields[1] | section.dsBitfields[2]);
        if (dwRest == 0x000000FF)
            nByte = 0;
        else if (dwRest != 0xFF000000)
            return alpha;
    }
    const int nWidth = section.dsBm.bmWidth;
    const int nHeight = section.dsBm.bmHeight;
    const bool bTopDown = section.dsBmih.biHeight < 0;
    const BYTE* pBits = static_cast<const BYTE*>(section.dsBm.bmBits);
    try {
        alpha.resize(size_t(nWidth) * size_t(nHeight));
    } catch (const std::bad_alloc&) {
        alpha.clear();
        return alpha;
    }
    bool bAnyClear = false;
    bool bAnyOpaque = false;
    for (int y = 0; y < nHeight; ++y) {
        const BYTE* pRow = pBits + size_t(bTopDown ? y : nHeight - 1 - y) * size_t(section.dsBm.bmWidthBytes);
        BYTE* pAlpha = alpha.data() + size_t(y) * size_t(nWidth);
        for (int x = 0; x < nWidth; ++x) {
            const BYTE byAlpha = pRow[4 * x + nByte];
            pAlpha[x] = byAlpha;
            bAnyClear |= byAlpha != 255;
            bAnyOpaque |= byAlpha != 0;
        }
    }
    if (!bAnyClear || !bAnyOpaque)
        alpha.clear();
    return alpha;
}

// A 32-bit surface's high bytes cleared: a picture's alpha copied into them
// would make two pixels of one colour differ for the colour key.
void ClearHighBytes(IDirectDrawSurface7* pSurface)
{
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    if (pSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK)
        return;
    if (desc.ddpfPixelFormat.dwRGBBitCount == 32) {
        for (DWORD y = 0; y < desc.dwHeight; ++y) {
            BYTE* pRow = static_cast<BYTE*>(desc.lpSurface) + size_t(y) * size_t(desc.lPitch);
            for (DWORD x = 0; x < desc.dwWidth; ++x)
                pRow[4 * x + 3] = 0;
        }
    }
    pSurface->Unlock(nullptr);
}

// The program's bitmap resource of that name, else the bitmap or PNG file, in
// a new system-memory surface of its size, and the picture's alpha in
// *pAlpha; null when neither can be had.
IDirectDrawSurface7* LoadBitmapSurface(const char* szName, std::vector<BYTE>* pAlpha)
{
    // The program's own module, whatever instance handle it gave: never the library's.
    HBITMAP hBitmap =
        static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), szName, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (hBitmap == nullptr) {
        hBitmap = static_cast<HBITMAP>(
            LoadImageA(nullptr, szName, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    }
#if defined(_WIN32)
    // The system reads bitmaps alone; a PNG resource or file is read here.
    if (hBitmap == nullptr)
        hBitmap = LoadPngBitmap(szName);
#endif
    if (hBitmap == nullptr)
        return nullptr;

    BITMAP bitmap;
    std::memset(&bitmap, 0, sizeof bitmap);
    GetObjectA(hBitmap, sizeof bitmap, &bitmap);

    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.dwWidth = DWORD(bitmap.bmWidth);
    desc.dwHeight = DWORD(bitmap.bmHeight);
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    IDirectDrawSurface7* pSurface = nullptr;
    IDirectDraw7* pDD = CDrawAccess::DirectDraw();
    if (pDD == nullptr || pDD->CreateSurface(&desc, &pSurface, nullptr) != DD_OK) {
        DeleteObject(hBitmap);
        return nullptr;
    }
    CopyBitmapToSurface(hBitmap, pSurface);
    *pAlpha = ReadAlpha(hBitmap);
    if (bitmap.bmBitsPixel == 32)
        ClearHighBytes(pSurface);
    DeleteObject(hBitmap);
    return pSurface;
}

}  // namespace

CSurface::CSurface() : m_pDDS(nullptr), m_nWidth(0), m_nHeight(0) {}

CSurface::CSurface(const char* szName) : CSurface()
{
    Load(szName);
}

CSurface::CSurface(const CSurface& other)
    : CGameObject(other),
      m_pDDS(other.m_pDDS),
      m_nWidth(other.m_nWidth),
      m_nHeight(other.m_nHeight),
      m_pAlpha(other.m_pAlpha)
{
    if (m_pDDS != nullptr)
        m_pDDS->AddRef();
}

CSurface& CSurface::operator=(const CSurface& other)
{
    // The new reference comes first, so that assigning a surface to itself keeps it.
    if (other.m_pDDS != nullptr)
        other.m_pDDS->AddRef();
    if (m_pDDS != nullptr)
        m_pDDS->Release();
    m_pDDS = other.m_pDDS;
    m_nWidth = other.m_nWidth;
    m_nHeight = other.m_nHeight;
    m_pAlpha = other.m_pAlpha;
    return *this;
}

CSurface::~CSurface()
{
    if (m_pDDS != nullptr) {
        m_pDDS->Release();
        m_pDDS = nullptr;
    }
}

int CSurface::Load(const char* szName)
{
    // The old picture is gone even if the new one cannot be loaded.
    if (m_pDDS != nullptr) {
        m_pDDS->Release();
        m_pDDS = nullptr;
    }
    m_pAlpha.reset();
    std::vector<BYTE> alpha;
    m_pDDS = LoadBitmapSurface(szName, &alpha);
    if (m_pDDS == nullptr)
        return 0;

    const DWORD dwKey = ReadColorKey(m_pDDS);
    DDCOLORKEY key;
    key.dwColorSpaceLowValue = dwKey;
    key.dwColorSpaceHighValue = dwKey;
    m_pDDS->SetColorKey(DDCKEY_SRCBLT, &key);

    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    m_pDDS->GetSurfaceDesc(&desc);
    m_nWidth = int(desc.dwWidth);
    m_nHeight = int(desc.dwHeight);
    // An alpha plane is kept only for a picture the surface holds at its own size.
    if (!alpha.empty() && alpha.size() == size_t(m_nWidth) * size_t(m_nHeight)) {
        try {
            m_pAlpha = std::make_shared<const std::vector<BYTE>>(std::move(alpha));
        } catch (const std::bad_alloc&) {
        }
    }
    return 1;
}

const BYTE* CSurface::GetAlpha()
{
    return m_pAlpha != nullptr ? m_pAlpha->data() : nullptr;
}

IDirectDrawSurface7* CSurface::GetSurface()
{
    return m_pDDS;
}

void CSurface::GetSurfaceSize(int* pnWidth, int* pnHeight)
{
    if (pnWidth != nullptr)
        *pnWidth = m_nWidth;
    if (pnHeight != nullptr)
        *pnHeight = m_nHeight;
}

}  // namespace quorvelLibrary
