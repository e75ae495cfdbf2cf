#include "Surface.h"

#include "DirectDrawObject.h"
#include "Formats.h"
#include "backend_interface/Backend.h"
#include "core/Blitter.h"
#include "core/Failures.h"
#include "core/Trace.h"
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

HRESULT RefuseRect(const char* szCall, const char* szWhich, const RECT& rc, const CPixelBuffer* pPixels)
{
    QUORVEL_TRACE_FAILURE(EService::kDdraw, szCall,
                          "DDERR_INVALIDRECT: the %s rectangle (%d, %d)-(%d, %d) is empty or not wholly inside the "
                          "%d x %d surface, which has no clipper",
                          szWhich, int(rc.left), int(rc.top), int(rc.right), int(rc.bottom), int(pPixels->GetWidth()),
                          int(pPixels->GetHeight()));
    return DDERR_INVALIDRECT;
}

}  // namespace

CDirectDrawSurface::CDirectDrawSurface(CDirectDraw* pOwner, DWORD dwCaps, const SPixelFormat& format,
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
        return TraceResult(EService::kDdraw, "IDirectDrawSurface7::Blt", hr);
    if ((hr = CheckDrawable()) != DD_OK)
        return TraceResult(EService::kDdraw, "IDirectDrawSurface7::Blt", hr);
    const bool bFill = (dwFlags & DDBLT_COLORFILL) != 0;
    const bool bEffects = (dwFlags & DDBLT_DDFX) != 0;
    if ((bFill || bEffects) && lpDDBltFx == nullptr)
        return TraceResult(EService::kDdraw, "IDirectDrawSurface7::Blt", DDERR_INVALIDPARAMS);
    if (lpDDBltFx != nullptr && lpDDBltFx->dwSize != sizeof(DDBLTFX))
        return TraceResult(EService::kDdraw, "IDirectDrawSurface7::Blt", DDERR_INVALIDPARAMS);

    CPixelBuffer* pTarget = GetSurfacePixels();
    const RECT rcTarget = lpDestRect != nullptr ? *lpDestRect : pTarget->GetRect();
    if (!LiesInside(rcTarget, pTarget))
        return RefuseRect("IDirectDrawSurface7::Blt", "destination", rcTarget, pTarget);

    if (bFill) {
        FillPixels(*pTarget, rcTarget, lpDDBltFx->dwFillColor);
        NotifyChanged();
        return DD_OK;
    }

    auto* pSource = static_cast<CDirectDrawSurface*>(lpDDSrcSurface);
    if (pSource == nullptr)
        return TraceResult(EService::kDdraw, "IDirectDrawSurface7::Blt", DDERR_INVALIDPARAMS);
    if ((hr = pSource->CheckDrawable()) != DD_OK)
        return TraceResult(EService::kDdraw, "IDirectDrawSurface7::Blt", hr);
    const CPixelBuffer* pFrom = pSource->GetSurfacePixels();
    const RECT rcSource = lpSrcRect != nullptr ? *lpSrcRect : pFrom->GetRect();
    if (!LiesInside(rcSource, pFrom))
        return RefuseRect("IDirectDrawSurface7::Blt", "source", rcSource, pFrom);

    SBlitOptions options;
    options.m_bKeyed = (dwFlags & DDBLT_KEYSRC) != 0 && pSource->m_bHasKey;
    options.m_dwKey = pSource->m_dwKey;
    if (bEffects) {
        options.m_bMirrorLeftRight = (lpDDBltFx->dwDDFX & DDBLTFX_MIRRORLEFTRIGHT) != 0;
        options.m_bMirrorUpDown = (lpDDBltFx->dwDDFX & DDBLTFX_MIRRORUPDOWN) != 0;
    }
    CopyPixels(*pTarget, rcTarget, *pFrom, rcSource, options);
    NotifyChanged();
    return DD_OK;
}

HRESULT WINAPI CDirectDrawSurface::BltFast(DWORD dwX, DWORD dwY, LPDIRECTDRAWSURFACE7 lpDDSrcSurface, LPRECT lpSrcRect,
                                           DWORD dwFlags)
{
    HRESULT hr = DDERR_GENERIC;
    if (ShouldFail("IDirectDrawSurface7::BltFast", &hr))
        return TraceResult(EService::kDdraw, "IDirectDrawSurface7::BltFast", hr);
    auto* pSource = static_cast<CDirectDrawSurface*>(lpDDSrcSurface);
    if (pSource == nullptr)
        return TraceResult(EService::kDdraw, "IDirectDrawSurface7::BltFast", DDERR_INVALIDPARAMS);
    if ((hr = CheckDrawable()) != DD_OK || (hr = pSource->CheckDrawable()) != DD_OK)
        return TraceResult(EService::kDdraw, "IDirectDrawSurface7::BltFast", hr);

    const CPixelBuffer* pFrom = pSource->GetSurfacePixels();
    const RECT rcSource = lpSrcRect != nullptr ? *lpSrcRect : pFrom->GetRect();
    if (!LiesInside(rcSource, pFrom))
        return RefuseRect("IDirectDrawSurface7::BltFast", "source", rcSource, pFrom);
    // The position is unsigned: a corner left of or above the surface is far
    // beyond its other edge, and refused like any rectangle outside it.
    CPixelBuffer* pTarget = GetSurfacePixels();
    const uint64_t nRight = uint64_t(dwX) + uint64_t(rcSource.right - rcSource.left);
    const uint64_t nBottom = uint64_t(dwY) + uint64_t(rcSource.bottom - rcSource.top);
    if (nRight > uint64_t(pTarget->GetWidth()) || nBottom > uint64_t(pTarget->GetHeight())) {
        QUORVEL_TRACE_FAILURE(EService::kDdraw, "IDirectDrawSurface7::BltFast",
                              "DDERR_INVALIDRECT: %d x %d pixels at (%u, %u) reach beyond the %d x %d surface",
                              int(rcSource.right - rcSource.left), int(rcSource.bottom - rcSource.top), unsigned(dwX),
                              unsigned(dwY), int(pTarget->GetWidth()), int(pTarget->GetHeight()));
        return DDERR_INVALIDRECT;
    }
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
        return TraceResult(EService::kDdraw, "IDirectDrawSurface7::GetColorKey", DDERR_INVALIDPARAMS);
    if (!m_bHasKey)
        return TraceResult(EService::kDdraw, "IDirectDrawSurface7::GetColorKey", DDERR_GENERIC);
    lpDDColorKey->dwColorSpaceLowValue = m_dwKey;
    lpDDColorKey->dwColorSpaceHighValue = m_dwKey;
    return DD_OK;
}

HRESULT WINAPI CDirectDrawSurface::GetDC(HDC* lphDC)
{
    if (lphDC == nullptr)
        return TraceResult(EService::kDdraw, "IDirectDrawSurface7::GetDC", DDERR_INVALIDPARAMS);
    *lphDC = nullptr;
    HRESULT hr = DDERR_CANTCREATEDC;
    if (ShouldFail("IDirectDrawSurface7::GetDC", &hr))
        return TraceResult(EService::kDdraw, "IDirectDrawSurface7::GetDC", hr);
    if (m_hDC != nullptr)
        return TraceResult(EService::kDdraw, "IDirectDrawSurface7::GetDC", DDERR_DCALREADYCREATED);
    if ((hr = CheckDrawable()) != DD_OK)
        return TraceResult(EService::kDdraw, "IDirectDrawSurface7::GetDC", hr);
    m_hDC = CreateSurfaceDC(*this);
    if (m_hDC == nullptr)
        return TraceResult(EService::kDdraw, "IDirectDrawSurface7::GetDC", DDERR_CANTCREATEDC);
    *lphDC = m_hDC;
    return DD_OK;
}

HRESULT WINAPI CDirectDrawSurface::ReleaseDC(HDC hDC)
{
    if (m_hDC == nullptr)
        return TraceResult(EService::kDdraw, "IDirectDrawSurface7::ReleaseDC", DDERR_NODC);
    if (hDC != m_hDC)
        return TraceResult(EService::kDdraw, "IDirectDrawSurface7::ReleaseDC", DDERR_INVALIDPARAMS);
    DestroySurfaceDC(m_hDC);
    m_hDC = nullptr;
    // What GDI drew on the screen shows now.
    NotifyChanged();
    return DD_OK;
}

HRESULT WINAPI CDirectDrawSurface::GetPixelFormat(LPDDPIXELFORMAT lpDDPixelFormat)
{
    if (lpDDPixelFormat == nullptr)
        return TraceResult(EService::kDdraw, "IDirectDrawSurface7::GetPixelFormat", DDERR_INVALIDPARAMS);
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
        return TraceResult(EService::kDdraw, "IDirectDrawSurface7::GetSurfaceDesc", DDERR_INVALIDPARAMS);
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
        return TraceResult(EService::kDdraw, "IDirectDrawSurface7::Lock", DDERR_INVALIDPARAMS);
    HRESULT hr = DDERR_GENERIC;
    if (ShouldFail("IDirectDrawSurface7::Lock", &hr))
        return TraceResult(EService::kDdraw, "IDirectDrawSurface7::Lock", hr);
    if ((hr = CheckDrawable()) != DD_OK)
        return TraceResult(EService::kDdraw, "IDirectDrawSurface7::Lock", hr);
    CPixelBuffer* pPixels = GetSurfacePixels();
    const RECT rcLock = lpDestRect != nullptr ? *lpDestRect : pPixels->GetRect();
    if (!LiesInside(rcLock, pPixels))
        return RefuseRect("IDirectDrawSurface7::Lock", "locked", rcLock, pPixels);
    Describe(*lpDDSurfaceDesc);
    lpDDSurfaceDesc->dwFlags |= DDSD_LPSURFACE;
    lpDDSurfaceDesc->lpSurface = pPixels->Row(rcLock.top) + rcLock.left * LONG(pPixels->GetFormat().GetBytesPerPixel());
    m_bLocked = true;
    return DD_OK;
}

HRESULT WINAPI CDirectDrawSurface::Unlock(LPRECT)
{
    if (!m_bLocked)
        return TraceResult(EService::kDdraw, "IDirectDrawSurface7::Unlock", DDERR_NOTLOCKED);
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
    return TraceResult(EService::kDdraw, "IDirectDrawSurface7::SetClipper", DDERR_UNSUPPORTED);
}

HRESULT WINAPI CDirectDrawSurface::SetColorKey(DWORD dwFlags, LPDDCOLORKEY lpDDColorKey)
{
    if ((dwFlags & ~DWORD(DDCKEY_SRCBLT)) != 0 || dwFlags == 0)
        return TraceResult(EService::kDdraw, "IDirectDrawSurface7::SetColorKey", DDERR_INVALIDPARAMS);
    m_bHasKey = lpDDColorKey != nullptr;
    m_dwKey = lpDDColorKey != nullptr ? lpDDColorKey->dwColorSpaceLowValue : 0;
    return DD_OK;
}

}  // namespace host
