// Pictures in offscreen surfaces: loaded from a bitmap, converted to the
// display's format by one GDI copy when they are loaded, and keyed by the
// value of their top-left pixel.

#include "quorvelLibrary.h"

#include <cstring>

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

// The program's bitmap resource of that name, else the bitmap file, in a new
// system-memory surface of its size; null when neither can be had.
IDirectDrawSurface7* LoadBitmapSurface(const char* szName)
{
    // The program's own module, whatever instance handle it gave: never the library's.
    HBITMAP hBitmap =
        static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), szName, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (hBitmap == nullptr) {
        hBitmap = static_cast<HBITMAP>(
            LoadImageA(nullptr, szName, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    }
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
    : CGameObject(other), m_pDDS(other.m_pDDS), m_nWidth(other.m_nWidth), m_nHeight(other.m_nHeight)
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
    m_pDDS = LoadBitmapSurface(szName);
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
    return 1;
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
