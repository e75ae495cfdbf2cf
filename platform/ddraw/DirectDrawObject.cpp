#include "DirectDrawObject.h"

#include "Formats.h"
#include "Surface.h"
#include "backend_interface/Backend.h"
#include "core/Failures.h"
#include "core/Trace.h"
#include "user32/User32Host.h"

#include <algorithm>
#include <new>

namespace host {

namespace {

// Surfaces larger than this on a side are refused rather than risked.
const DWORD kLargestSide = 16384;

}  // namespace

CDirectDraw::~CDirectDraw()
{
    // Releasing the object gives the display back as it was.
    if (m_bModeChanged) {
        SetWindowFullScreen(m_hWnd, 0, 0, false);
        CScreen::Get().RestoreDesktopMode();
    }
    for (CDirectDrawSurface* pSurface : m_surfaces)
        pSurface->Detach();
}

HRESULT WINAPI CDirectDraw::CreateSurface(LPDDSURFACEDESC2 lpDesc, LPDIRECTDRAWSURFACE7* lplpDDSurface,
                                          IUnknown* pUnkOuter)
{
    if (lplpDDSurface == nullptr || lpDesc == nullptr || lpDesc->dwSize != sizeof(DDSURFACEDESC2) ||
        pUnkOuter != nullptr || (lpDesc->dwFlags & DDSD_CAPS) == 0)
        return TraceResult(EService::kDdraw, "IDirectDraw7::CreateSurface", DDERR_INVALIDPARAMS);
    *lplpDDSurface = nullptr;
    HRESULT hr = DDERR_OUTOFMEMORY;
    if (ShouldFail("IDirectDraw7::CreateSurface", &hr))
        return TraceResult(EService::kDdraw, "IDirectDraw7::CreateSurface", hr);
    if (m_dwCooperativeLevel == 0)
        return TraceResult(EService::kDdraw, "IDirectDraw7::CreateSurface", DDERR_NOCOOPERATIVELEVELSET);

    // Room for the new surface in the list first, so that once it is made nothing can fail.
    try {
        m_surfaces.reserve(m_surfaces.size() + 1);
    } catch (const std::bad_alloc&) {
        return TraceResult(EService::kDdraw, "IDirectDraw7::CreateSurface", DDERR_OUTOFMEMORY);
    }
    const DWORD dwCaps = lpDesc->ddsCaps.dwCaps;
    CDirectDrawSurface* pSurface = nullptr;
    if ((dwCaps & DDSCAPS_PRIMARYSURFACE) != 0) {
        const bool bHasPrimary = std::any_of(m_surfaces.begin(), m_surfaces.end(),
                                             [](CDirectDrawSurface* p) { return p->IsPrimary(); });
        if (bHasPrimary)
            return TraceResult(EService::kDdraw, "IDirectDraw7::CreateSurface", DDERR_PRIMARYSURFACEALREADYEXISTS);
        if (CScreen::Get().GetPixels() == nullptr)
            return TraceResult(EService::kDdraw, "IDirectDraw7::CreateSurface", DDERR_OUTOFMEMORY);
        pSurface = new (std::nothrow) CDirectDrawSurface(this, dwCaps, CScreen::Get().GetFormat(), nullptr);
    } else {
        if ((lpDesc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT) || lpDesc->dwWidth == 0 ||
            lpDesc->dwHeight == 0)
            return TraceResult(EService::kDdraw, "IDirectDraw7::CreateSurface", DDERR_INVALIDPARAMS);
        if (lpDesc->dwWidth > kLargestSide || lpDesc->dwHeight > kLargestSide)
            return TraceResult(EService::kDdraw, "IDirectDraw7::CreateSurface", DDERR_OUTOFMEMORY);
        // Without a format of its own a surface takes the display's.
        const SPixelFormat* pFormat = &CScreen::Get().GetFormat();
        if ((lpDesc->dwFlags & DDSD_PIXELFORMAT) != 0) {
            pFormat = FormatOfDescription(lpDesc->ddpfPixelFormat);
            if (pFormat == nullptr)
                return TraceResult(EService::kDdraw, "IDirectDraw7::CreateSurface", DDERR_INVALIDPARAMS);
        }
        std::unique_ptr<CPixelBuffer> pPixels = CPixelBuffer::Create(LONG(lpDesc->dwWidth), LONG(lpDesc->dwHeight),
                                                                     *pFormat);
        if (pPixels == nullptr)
            return TraceResult(EService::kDdraw, "IDirectDraw7::CreateSurface", DDERR_OUTOFMEMORY);
        DWORD dwSurfaceCaps = dwCaps;
        if ((dwSurfaceCaps & DDSCAPS_SYSTEMMEMORY) == 0)
            dwSurfaceCaps |= DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;
        pSurface = new (std::nothrow) CDirectDrawSurface(this, dwSurfaceCaps, *pFormat, std::move(pPixels));
    }
    if (pSurface == nullptr)
        return TraceResult(EService::kDdraw, "IDirectDraw7::CreateSurface", DDERR_OUTOFMEMORY);
    m_surfaces.push_back(pSurface);
    *lplpDDSurface = pSurface;
    return DD_OK;
}

HRESULT WINAPI CDirectDraw::GetDisplayMode(LPDDSURFACEDESC2 lpDesc)
{
    if (lpDesc == nullptr || lpDesc->dwSize != sizeof(DDSURFACEDESC2))
        return TraceResult(EService::kDdraw, "IDirectDraw7::GetDisplayMode", DDERR_INVALIDPARAMS);
    const CPixelBuffer* pScreen = CScreen::Get().GetPixels();
    if (pScreen == nullptr)
        return TraceResult(EService::kDdraw, "IDirectDraw7::GetDisplayMode", DDERR_GENERIC);
    const DWORD dwSize = lpDesc->dwSize;
    *lpDesc = DDSURFACEDESC2();
    lpDesc->dwSize = dwSize;
    lpDesc->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
    lpDesc->dwWidth = DWORD(pScreen->GetWidth());
    lpDesc->dwHeight = DWORD(pScreen->GetHeight());
    lpDesc->lPitch = pScreen->GetPitch();
    lpDesc->dwRefreshRate = 60;
    DescribeFormat(CScreen::Get().GetFormat(), lpDesc->ddpfPixelFormat);
    return DD_OK;
}

HRESULT WINAPI CDirectDraw::RestoreDisplayMode()
{
    if (m_bModeChanged) {
        SetWindowFullScreen(m_hWnd, 0, 0, false);
        CScreen::Get().RestoreDesktopMode();
        m_bModeChanged = false;
    }
    return DD_OK;
}

HRESULT WINAPI CDirectDraw::SetCooperativeLevel(HWND hWnd, DWORD dwFlags)
{
    HRESULT hr = DDERR_INVALIDPARAMS;
    if (ShouldFail("IDirectDraw7::SetCooperativeLevel", &hr))
        return TraceResult(EService::kDdraw, "IDirectDraw7::SetCooperativeLevel", hr);
    const DWORD dwExclusive = DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN;
    if ((dwFlags & dwExclusive) == dwExclusive) {
        if (!IsWindow(hWnd))
            return TraceResult(EService::kDdraw, "IDirectDraw7::SetCooperativeLevel", DDERR_INVALIDPARAMS);
    } else if ((dwFlags & DDSCL_NORMAL) == 0 || (dwFlags & dwExclusive) != 0) {
        return TraceResult(EService::kDdraw, "IDirectDraw7::SetCooperativeLevel", DDERR_INVALIDPARAMS);
    }
    m_dwCooperativeLevel = dwFlags;
    m_hWnd = hWnd;
    return DD_OK;
}

HRESULT WINAPI CDirectDraw::SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBPP, DWORD, DWORD)
{
    HRESULT hr = DDERR_INVALIDMODE;
    if (ShouldFail("IDirectDraw7::SetDisplayMode", &hr))
        return TraceResult(EService::kDdraw, "IDirectDraw7::SetDisplayMode", hr);
    if (m_dwCooperativeLevel == 0)
        return TraceResult(EService::kDdraw, "IDirectDraw7::SetDisplayMode", DDERR_NOCOOPERATIVELEVELSET);
    if (dwWidth == 0 || dwHeight == 0 || dwWidth > kLargestSide || dwHeight > kLargestSide)
        return TraceResult(EService::kDdraw, "IDirectDraw7::SetDisplayMode", DDERR_INVALIDMODE);
    const SPixelFormat* pFormat = nullptr;
    if (dwBPP == 16)
        pFormat = &SPixelFormat::Of(GetBackend().GetSixteenBitFormat());
    else if (dwBPP == 32)
        pFormat = &SPixelFormat::Xrgb8888();
    else
        return TraceResult(EService::kDdraw, "IDirectDraw7::SetDisplayMode", DDERR_INVALIDMODE);

    CScreen::Get().SetMode(LONG(dwWidth), LONG(dwHeight), *pFormat);
    m_bModeChanged = true;
    // A mode change loses what the display held.
    for (CDirectDrawSurface* pSurface : m_surfaces) {
        if (!pSurface->IsInSystemMemory())
            pSurface->MarkLost();
    }
    if ((m_dwCooperativeLevel & DDSCL_EXCLUSIVE) != 0)
        SetWindowFullScreen(m_hWnd, LONG(dwWidth), LONG(dwHeight), true);
    return DD_OK;
}

HRESULT WINAPI CDirectDraw::RestoreAllSurfaces()
{
    for (CDirectDrawSurface* pSurface : m_surfaces)
        pSurface->Restore();
    return DD_OK;
}

void CDirectDraw::Forget(CDirectDrawSurface* pSurface)
{
    m_surfaces.erase(std::remove(m_surfaces.begin(), m_surfaces.end(), pSurface), m_surfaces.end());
}

}  // namespace host

extern "C" HRESULT WINAPI DirectDrawCreateEx(GUID* lpGuid, LPVOID* lplpDD, REFIID iid, IUnknown* pUnkOuter)
{
    if (lplpDD == nullptr)
        return host::TraceResult(host::EService::kDdraw, "DirectDrawCreateEx", DDERR_INVALIDPARAMS);
    *lplpDD = nullptr;
    // Null names the primary display's driver; 1 and 2 ask for emulation or hardware only.
    const bool bPrimaryDisplay = lpGuid == nullptr || reinterpret_cast<uintptr_t>(lpGuid) <= 2;
    if (!bPrimaryDisplay || iid != IID_IDirectDraw7 || pUnkOuter != nullptr)
        return host::TraceResult(host::EService::kDdraw, "DirectDrawCreateEx", DDERR_INVALIDPARAMS);
    HRESULT hr = DDERR_GENERIC;
    if (host::ShouldFail("DirectDrawCreateEx", &hr) || !host::OpenDisplay())
        return host::TraceResult(host::EService::kDdraw, "DirectDrawCreateEx", hr);
    *lplpDD = static_cast<IDirectDraw7*>(new host::CDirectDraw());
    return DD_OK;
}
