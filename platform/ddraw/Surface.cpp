#include "Surface.h"

#include "DirectDrawObject.h"
#include "Formats.h"
#include "backend/Backend.h"
#include "core/Blitter.h"
#include "core/Failures.h"
#include "user32/User32Host.h"

namespace host {

namespace {

// Without a clipper DirectDraw draws only into rectangles that lie wholly
// inside the surface and have an inside at all.
bool LiesInside(const RECT& rc, const CPixelBuffer* pPixels)
{
    return rc.left >= 0 && rc.top >= 0 && rc.right <= pPixels->GetWidth() && rc.bottom <= pPixels->GetHeight() &&
           rc.left < rc.right && rc.top < rc.bottom;
}

}  // namespace

CDirectDrawSurface::CDirectDrawSurface(CDirectDraw* pOwner, DWORD dwCaps, const CPixelFormat& format,
                                       std::unique_ptr<CPixelBuffer> pPixels)
    : m_pOwner(pOwner),
      m_dwCaps(dwCaps),
      m_pFormat(&format),
      m_pPixels(std::move(pPixels)),
      m_nDisplayLosses(GetBackend().GetDisplayLosses())
{
    if (IsPrimary())
        m_nModeGeneration = CScreen::Get().GetModeGeneration();
}

CDirectDrawSurface::~CDirectDrawSurface()
{
    // A context still out draws on nothing once its surface is gone.
    if (m_hDC != nullptr)
        DestroySurfaceDC(m_hDC);
    if (m_pOwner != nullptr)
        m_pOwner->Forget(this);
}

CPixelBuffer* CDirectDrawSurface::GetSurfacePixels()
{
    return IsPrimary() ? CScreen::Get().GetPixels() : m_pPixels.get();
}

bool CDirectDrawSurface::Lost()
{
    return m_bLost || (IsPrimary() && m_nModeGeneration != CScreen::Get().GetModeGeneration()) ||
           (!IsInSystemMemory() && m_nDisplayLosses != GetBackend().GetDisplayLosses());
}

HRESULT CDirectDrawSurface::CheckDrawable()
{
    if (Lost())
        return DDERR_SURFACELOST;
    // A GDI context holds the surface locked, as in DirectDraw.
    if (m_bLocked || m_hDC != nullptr)
        return DDERR_SURFACEBUSY;
    return DD_OK;
}

void CDirectDrawSurface::NotifyChanged()
{
    if (IsPrimary())
        CScreen::Get().Present();
}

HRESULT WINAPI CDirectDrawSurface::Blt(LPRECT lpDestRect, LPDIRECTDRAWSURFACE7 lpDDSrcSurface, LPRECT lpSrcRect,
                                       DWORD dwFlags, LPDDBLTFX lpDDBltFx)
{
    HRESULT hr = DDERR_GENERIC;
    if (ShouldFail("IDirectDrawSurface7::Blt", &hr))
        return hr;
    if ((hr = CheckDrawable()) != DD_OK)
        return hr;
    if ((dwFlags & (DDBLT_COLORFILL | DDBLT_DDFX)) != 0 && lpDDBltFx == nullptr)
        return DDERR_INVALIDPARAMS;
    if (lpDDBltFx != nullptr && lpDDBltFx->dwSize != sizeof(DDBLTFX))
        return DDERR_INVALIDPARAMS;

    CPixelBuffer* pTarget = GetSurfacePixels();
    const RECT rcTarget = lpDestRect != nullptr ? *lpDestRect : pTarget->GetRect();
    if (!LiesInside(rcTarget, pTarget))
        return DDERR_INVALIDRECT;

    if ((dwFlags & DDBLT_COLORFILL) != 0) {
        FillPixels(*pTarget, rcTarget, lpDDBltFx->dwFillColor);
        NotifyChanged();
        return DD_OK;
    }

    auto* pSource = static_cast<CDirectDrawSurface*>(lpDDSrcSurface);
    if (pSource == nullptr)
        return DDERR_INVALIDPARAMS;
    if ((hr = pSource->CheckDrawable()) != DD_OK)
        return hr;
    const CPixelBuffer* pFrom = pSource->GetSurfacePixels();
    const RECT rcSource = lpSrcRect != nullptr ? *lpSrcRect : pFrom->GetRect();
    if (!LiesInside(rcSource, pFrom))
        return DDERR_INVALIDRECT;

    SBlitOptions options;
    options.m_bKeyed = (dwFlags & DDBLT_KEYSRC) != 0 && pSource->m_bHasKey;
    options.m_dwKey = pSource->m_dwKey;
    if ((dwFlags & DDBLT_DDFX) != 0) {
        options.m_bMirrorLeftRight = (lpDDBltFx->dwDDFX & DDBLTFX_MIRRORLEFTRIGHT) != 0;
        options.m_bMirrorUpDown = (lpDDBltFx->dwDDFX & DDBLTFX_MIRRORUPDOWN) != 0;
    }
    CopyPixels(*pTarget, rcTarget, *pFrom, rcSource, options);
    NotifyChanged();
    return DD_OK;
}

HRESULT WINAPI CDirectDrawSurface::BltFast(DWORD dwX, DWORD dwY, LPDIRECTDRAWSURFACE7 lpDDSrcSurface,
                                           LPRECT lpSrcRect, DWORD dwFlags)
{
    HRESULT hr = DDERR_GENERIC;
    if (ShouldFail("IDirectDrawSurface7::BltFast", &hr))
        return hr;
    auto* pSource = static_cast<CDirectDrawSurface*>(lpDDSrcSurface);
    if (pSource == nullptr)
        return DDERR_INVALIDPARAMS;
    if ((hr = CheckDrawable()) != DD_OK || (hr = pSource->CheckDrawable()) != DD_OK)
        return hr;

    const CPixelBuffer* pFrom = pSource->GetSurfacePixels();
    const RECT rcSource = lpSrcRect != nullptr ? *lpSrcRect : pFrom->GetRect();
    if (!LiesInside(rcSource, pFrom))
        return DDERR_INVALIDRECT;
    // The position is unsigned: a corner left of or above the surface is far
    // beyond its other edge, and refused like any rectangle outside it.
    CPixelBuffer* pTarget = GetSurfacePixels();
    const uint64_t nRight = uint64_t(dwX) + uint64_t(rcSource.right - rcSource.left);
    const uint64_t nBottom = uint64_t(dwY) + uint64_t(rcSource.bottom - rcSource.top);
    if (nRight > uint64_t(pTarget->GetWidth()) || nBottom > uint64_t(pTarget->GetHeight()))
        return DDERR_INVALIDRECT;
    const RECT rcTarget = RECT{LONG(dwX), LONG(dwY), LONG(nRight), LONG(nBottom)};

    SBlitOptions options;
    options.m_bKeyed = (dwFlags & DDBLTFAST_SRCCOLORKEY) != 0 && pSource->m_bHasKey;
    options.m_dwKey = pSource->m_dwKey;
    CopyPixels(*pTarget, rcTarget, *pFrom, rcSource, options);
    NotifyChanged();
    return DD_OK;
}

HRESULT WINAPI CDirectDrawSurface::GetColorKey(DWORD dwFlags, LPDDCOLORKEY lpDDColorKey)
{
    if (lpDDColorKey == nullptr || dwFlags != DDCKEY_SRCBLT)
        return DDERR_INVALIDPARAMS;
    if (!m_bHasKey)
        return DDERR_GENERIC;
    lpDDColorKey->dwColorSpaceLowValue = m_dwKey;
    lpDDColorKey->dwColorSpaceHighValue = m_dwKey;
    return DD_OK;
}

HRESULT WINAPI CDirectDrawSurface::GetDC(HDC* lphDC)
{
    if (lphDC == nullptr)
        return DDERR_INVALIDPARAMS;
    *lphDC = nullptr;
    HRESULT hr = DDERR_CANTCREATEDC;
    if (ShouldFail("IDirectDrawSurface7::GetDC", &hr))
        return hr;
    if (m_hDC != nullptr)
        return DDERR_DCALREADYCREATED;
    if ((hr = CheckDrawable()) != DD_OK)
        return hr;
    m_hDC = CreateSurfaceDC(*this);
    if (m_hDC == nullptr)
        return DDERR_CANTCREATEDC;
    *lphDC = m_hDC;
    return DD_OK;
}

HRESULT WINAPI CDirectDrawSurface::ReleaseDC(HDC hDC)
{
    if (m_hDC == nullptr)
        return DDERR_NODC;
    if (hDC != m_hDC)
        return DDERR_INVALIDPARAMS;
    DestroySurfaceDC(m_hDC);
    m_hDC = nullptr;
    // What GDI drew on the screen shows now.
    NotifyChanged();
    return DD_OK;
}

HRESULT WINAPI CDirectDrawSurface::GetPixelFormat(LPDDPIXELFORMAT lpDDPixelFormat)
{
    if (lpDDPixelFormat == nullptr)
        return DDERR_INVALIDPARAMS;
    DescribeFormat(GetFormat(), *lpDDPixelFormat);
    return DD_OK;
}

void CDirectDrawSurface::Describe(DDSURFACEDESC2& desc)
{
    const CPixelBuffer* pPixels = GetSurfacePixels();
    const DWORD dwSize = desc.dwSize;
    desc = DDSURFACEDESC2();
    desc.dwSize = dwSize;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc.dwWidth = DWORD(pPixels->GetWidth());
    desc.dwHeight = DWORD(pPixels->GetHeight());
    desc.lPitch = pPixels->GetPitch();
    desc.ddsCaps.dwCaps = m_dwCaps;
    DescribeFormat(IsPrimary() ? CScreen::Get().GetFormat() : GetFormat(), desc.ddpfPixelFormat);
    if (m_bHasKey) {
        desc.dwFlags |= DDSD_CKSRCBLT;
        desc.ddckCKSrcBlt.dwColorSpaceLowValue = m_dwKey;
        desc.ddckCKSrcBlt.dwColorSpaceHighValue = m_dwKey;
    }
}

HRESULT WINAPI CDirectDrawSurface::GetSurfaceDesc(LPDDSURFACEDESC2 lpDDSurfaceDesc)
{
    if (lpDDSurfaceDesc == nullptr || lpDDSurfaceDesc->dwSize != sizeof(DDSURFACEDESC2))
        return DDERR_INVALIDPARAMS;
    Describe(*lpDDSurfaceDesc);
    return DD_OK;
}

HRESULT WINAPI CDirectDrawSurface::IsLost()
{
    return Lost() ? DDERR_SURFACELOST : DD_OK;
}

HRESULT WINAPI CDirectDrawSurface::Lock(LPRECT lpDestRect, LPDDSURFACEDESC2 lpDDSurfaceDesc, DWORD, HANDLE)
{
    if (lpDDSurfaceDesc == nullptr || lpDDSurfaceDesc->dwSize != sizeof(DDSURFACEDESC2))
        return DDERR_INVALIDPARAMS;
    HRESULT hr = DDERR_GENERIC;
    if (ShouldFail("IDirectDrawSurface7::Lock", &hr))
        return hr;
    if ((hr = CheckDrawable()) != DD_OK)
        return hr;
    CPixelBuffer* pPixels = GetSurfacePixels();
    const RECT rcLock = lpDestRect != nullptr ? *lpDestRect : pPixels->GetRect();
    if (!LiesInside(rcLock, pPixels))
        return DDERR_INVALIDRECT;
    Describe(*lpDDSurfaceDesc);
    lpDDSurfaceDesc->dwFlags |= DDSD_LPSURFACE;
    lpDDSurfaceDesc->lpSurface = pPixels->Row(rcLock.top) + rcLock.left * LONG(pPixels->GetFormat().GetBytesPerPixel());
    m_bLocked = true;
    return DD_OK;
}

HRESULT WINAPI CDirectDrawSurface::Unlock(LPRECT)
{
    if (!m_bLocked)
        return DDERR_NOTLOCKED;
    m_bLocked = false;
    NotifyChanged();
    return DD_OK;
}

HRESULT WINAPI CDirectDrawSurface::Restore()
{
    if (IsPrimary()) {
        // A primary surface restored after a mode change is the new mode's screen.
        m_pFormat = &CScreen::Get().GetFormat();
        m_nModeGeneration = CScreen::Get().GetModeGeneration();
    }
    m_bLost = false;
    m_nDisplayLosses = GetBackend().GetDisplayLosses();
    return DD_OK;
}

HRESULT WINAPI CDirectDrawSurface::SetClipper(LPDIRECTDRAWCLIPPER)
{
    return DDERR_UNSUPPORTED;
}

HRESULT WINAPI CDirectDrawSurface::SetColorKey(DWORD dwFlags, LPDDCOLORKEY lpDDColorKey)
{
    if ((dwFlags & ~DWORD(DDCKEY_SRCBLT)) != 0 || dwFlags == 0)
        return DDERR_INVALIDPARAMS;
    m_bHasKey = lpDDColorKey != nullptr;
    m_dwKey = lpDDColorKey != nullptr ? lpDDColorKey->dwColorSpaceLowValue : 0;
    return DD_OK;
}

}  // namespace host
