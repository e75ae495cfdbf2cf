#include "Surface.h"

#include "../control/Failures.h"
#include "../gdi32/DeviceContext.h"
#include "Blitter.h"
#include "DirectDrawObject.h"
#include "Screen.h"

namespace host {

namespace {

const GUID kIidUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const GUID kIidDirectDrawSurface7 = {0x06675a80, 0x3b9b, 0x11d2, {0xb9, 0x2f, 0x00, 0x60, 0x97, 0x97, 0xea, 0x5b}};

RECT WholeOf(SDL_Surface* pPixels)
{
    return RECT{0, 0, LONG(pPixels->w), LONG(pPixels->h)};
}

// Without a clipper DirectDraw draws only into rectangles that lie wholly
// inside the surface and have an inside at all.
bool LiesInside(const RECT& rc, SDL_Surface* pPixels)
{
    return rc.left >= 0 && rc.top >= 0 && rc.right <= pPixels->w && rc.bottom <= pPixels->h && rc.left < rc.right &&
           rc.top < rc.bottom;
}

}  // namespace

int& LiveDirectDrawObjects()
{
    static int s_nLive = 0;
    return s_nLive;
}

CDirectDrawSurface::CDirectDrawSurface(CDirectDraw* pOwner, DWORD dwCaps, const CPixelFormat& format,
                                       SDL_Surface* pPixels)
    : m_pOwner(pOwner), m_dwCaps(dwCaps), m_pFormat(&format), m_pPixels(pPixels)
{
    if (IsPrimary())
        m_nModeGeneration = CScreen::Get().GetModeGeneration();
    ++LiveDirectDrawObjects();
}

CDirectDrawSurface::~CDirectDrawSurface()
{
    // A context still out draws on nothing once its surface is gone.
    if (m_hDC != nullptr)
        CDeviceContext::DestroyForSurface(m_hDC);
    if (m_pOwner != nullptr)
        m_pOwner->Forget(this);
    SDL_FreeSurface(m_pPixels);
    --LiveDirectDrawObjects();
}

HRESULT WINAPI CDirectDrawSurface::QueryInterface(REFIID riid, void** ppvObject)
{
    if (ppvObject == nullptr)
        return E_POINTER;
    if (riid != kIidUnknown && riid != kIidDirectDrawSurface7) {
        *ppvObject = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    *ppvObject = static_cast<IDirectDrawSurface7*>(this);
    return S_OK;
}

ULONG WINAPI CDirectDrawSurface::AddRef()
{
    return ++m_nRefs;
}

ULONG WINAPI CDirectDrawSurface::Release()
{
    const ULONG nRefs = --m_nRefs;
    if (nRefs == 0)
        delete this;
    return nRefs;
}

SDL_Surface* CDirectDrawSurface::GetPixels()
{
    return IsPrimary() ? CScreen::Get().GetPixels() : m_pPixels;
}

bool CDirectDrawSurface::Lost() const
{
    return m_bLost || (IsPrimary() && m_nModeGeneration != CScreen::Get().GetModeGeneration());
}

HRESULT CDirectDrawSurface::CheckDrawable() const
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

    SDL_Surface* pTarget = GetPixels();
    const RECT rcTarget = lpDestRect != nullptr ? *lpDestRect : WholeOf(pTarget);
    if (!LiesInside(rcTarget, pTarget))
        return DDERR_INVALIDRECT;

    if ((dwFlags & DDBLT_COLORFILL) != 0) {
        FillPixels(pTarget, rcTarget, lpDDBltFx->dwFillColor);
        NotifyChanged();
        return DD_OK;
    }

    auto* pSource = static_cast<CDirectDrawSurface*>(lpDDSrcSurface);
    if (pSource == nullptr)
        return DDERR_INVALIDPARAMS;
    if ((hr = pSource->CheckDrawable()) != DD_OK)
        return hr;
    SDL_Surface* pFrom = pSource->GetPixels();
    const RECT rcSource = lpSrcRect != nullptr ? *lpSrcRect : WholeOf(pFrom);
    if (!LiesInside(rcSource, pFrom))
        return DDERR_INVALIDRECT;

    SBlitOptions options;
    options.m_bKeyed = (dwFlags & DDBLT_KEYSRC) != 0 && pSource->m_bHasKey;
    options.m_dwKey = pSource->m_dwKey;
    if ((dwFlags & DDBLT_DDFX) != 0) {
        options.m_bMirrorLeftRight = (lpDDBltFx->dwDDFX & DDBLTFX_MIRRORLEFTRIGHT) != 0;
        options.m_bMirrorUpDown = (lpDDBltFx->dwDDFX & DDBLTFX_MIRRORUPDOWN) != 0;
    }
    CopyPixels(pTarget, rcTarget, pFrom, rcSource, options);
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

    SDL_Surface* pFrom = pSource->GetPixels();
    const RECT rcSource = lpSrcRect != nullptr ? *lpSrcRect : WholeOf(pFrom);
    if (!LiesInside(rcSource, pFrom))
        return DDERR_INVALIDRECT;
    // The position is unsigned: a corner left of or above the surface is far
    // beyond its other edge, and refused like any rectangle outside it.
    SDL_Surface* pTarget = GetPixels();
    const uint64_t nRight = uint64_t(dwX) + uint64_t(rcSource.right - rcSource.left);
    const uint64_t nBottom = uint64_t(dwY) + uint64_t(rcSource.bottom - rcSource.top);
    if (nRight > uint64_t(pTarget->w) || nBottom > uint64_t(pTarget->h))
        return DDERR_INVALIDRECT;
    const RECT rcTarget = RECT{LONG(dwX), LONG(dwY), LONG(nRight), LONG(nBottom)};

    SBlitOptions options;
    options.m_bKeyed = (dwFlags & DDBLTFAST_SRCCOLORKEY) != 0 && pSource->m_bHasKey;
    options.m_dwKey = pSource->m_dwKey;
    CopyPixels(pTarget, rcTarget, pFrom, rcSource, options);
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
    m_hDC = CDeviceContext::CreateForSurface(this);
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
    CDeviceContext::DestroyForSurface(m_hDC);
    m_hDC = nullptr;
    // What GDI drew on the screen shows now.
    NotifyChanged();
    return DD_OK;
}

HRESULT WINAPI CDirectDrawSurface::GetPixelFormat(LPDDPIXELFORMAT lpDDPixelFormat)
{
    if (lpDDPixelFormat == nullptr)
        return DDERR_INVALIDPARAMS;
    GetFormat().Describe(*lpDDPixelFormat);
    return DD_OK;
}

void CDirectDrawSurface::Describe(DDSURFACEDESC2& desc)
{
    SDL_Surface* pPixels = GetPixels();
    const DWORD dwSize = desc.dwSize;
    desc = DDSURFACEDESC2();
    desc.dwSize = dwSize;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc.dwWidth = DWORD(pPixels->w);
    desc.dwHeight = DWORD(pPixels->h);
    desc.lPitch = LONG(pPixels->pitch);
    desc.ddsCaps.dwCaps = m_dwCaps;
    (IsPrimary() ? CScreen::Get().GetFormat() : GetFormat()).Describe(desc.ddpfPixelFormat);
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
    SDL_Surface* pPixels = GetPixels();
    const RECT rcLock = lpDestRect != nullptr ? *lpDestRect : WholeOf(pPixels);
    if (!LiesInside(rcLock, pPixels))
        return DDERR_INVALIDRECT;
    Describe(*lpDDSurfaceDesc);
    lpDDSurfaceDesc->dwFlags |= DDSD_LPSURFACE;
    lpDDSurfaceDesc->lpSurface = static_cast<Uint8*>(pPixels->pixels) + rcLock.top * pPixels->pitch +
                                 rcLock.left * pPixels->format->BytesPerPixel;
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
