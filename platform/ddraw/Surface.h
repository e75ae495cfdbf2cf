#pragma once
// A DirectDraw surface: the primary surface, which is the screen, or an
// offscreen surface of its own pixels.

#include "core/ComObject.h"
#include "core/PixelBuffer.h"
#include "gdi32/Gdi32Host.h"
#include "win32/DirectDraw.h"

#include <memory>

namespace host {

class CDirectDraw;

class CDirectDrawSurface final
    : public CComObject<IDirectDrawSurface7, kIidDirectDrawSurface7, EObjectFamily::kDirectDraw>,
      public ISurfacePixels {
public:
    // A primary surface shows the screen; otherwise pPixels are the surface's own.
    CDirectDrawSurface(CDirectDraw* pOwner, DWORD dwCaps, const SPixelFormat& format,
                       std::unique_ptr<CPixelBuffer> pPixels);

    HRESULT WINAPI Blt(LPRECT lpDestRect, LPDIRECTDRAWSURFACE7 lpDDSrcSurface, LPRECT lpSrcRect, DWORD dwFlags,
                       LPDDBLTFX lpDDBltFx) override;
    HRESULT WINAPI BltFast(DWORD dwX, DWORD dwY, LPDIRECTDRAWSURFACE7 lpDDSrcSurface, LPRECT lpSrcRect,
                           DWORD dwFlags) override;
    HRESULT WINAPI GetColorKey(DWORD dwFlags, LPDDCOLORKEY lpDDColorKey) override;
    HRESULT WINAPI GetDC(HDC* lphDC) override;
    HRESULT WINAPI GetPixelFormat(LPDDPIXELFORMAT lpDDPixelFormat) override;
    HRESULT WINAPI GetSurfaceDesc(LPDDSURFACEDESC2 lpDDSurfaceDesc) override;
    HRESULT WINAPI IsLost() override;
    HRESULT WINAPI Lock(LPRECT lpDestRect, LPDDSURFACEDESC2 lpDDSurfaceDesc, DWORD dwFlags, HANDLE hEvent) override;
    HRESULT WINAPI ReleaseDC(HDC hDC) override;
    HRESULT WINAPI Restore() override;
    HRESULT WINAPI SetClipper(LPDIRECTDRAWCLIPPER lpDDClipper) override;
    HRESULT WINAPI SetColorKey(DWORD dwFlags, LPDDCOLORKEY lpDDColorKey) override;
    HRESULT WINAPI Unlock(LPRECT lpRect) override;

    CPixelBuffer* GetSurfacePixels() override;
    const SPixelFormat& GetFormat() const { return *m_pFormat; }
    bool IsPrimary() const { return (m_dwCaps & DDSCAPS_PRIMARYSURFACE) != 0; }
    bool IsInSystemMemory() const { return (m_dwCaps & DDSCAPS_SYSTEMMEMORY) != 0; }
    // A lost surface refuses drawing until it is restored.
    void MarkLost() { m_bLost = true; }
    // The DirectDraw object is gone; the surface lives on by itself.
    void Detach() { m_pOwner = nullptr; }
    // Tells the screen that the primary surface's pixels changed.
    void NotifyChanged();

private:
    ~CDirectDrawSurface() override;
    bool Lost();
    HRESULT CheckDrawable();
    void Describe(DDSURFACEDESC2& desc);

    CDirectDraw* m_pOwner;
    DWORD m_dwCaps;
    const SPixelFormat* m_pFormat;
    std::unique_ptr<CPixelBuffer> m_pPixels;
    unsigned m_nModeGeneration = 0;
    // What the display had lost when the surface was made or last restored:
    // a surface in video memory is lost once another program takes the display.
    unsigned m_nDisplayLosses = 0;
    bool m_bLost = false;
    bool m_bLocked = false;
    // The GDI context handed out by GetDC and not yet given back.
    HDC m_hDC = nullptr;
    bool m_bHasKey = false;
    DWORD m_dwKey = 0;
};

}  // namespace host
