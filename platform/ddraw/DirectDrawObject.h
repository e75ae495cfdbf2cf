#pragma once
// The DirectDraw object: the cooperative level, display modes and the
// surfaces it made.

#include "core/ComObject.h"
#include "win32/DirectDraw.h"

#include <vector>

namespace host {

class CDirectDrawSurface;

class CDirectDraw final : public CComObject<IDirectDraw7, IID_IDirectDraw7, EObjectFamily::kDirectDraw> {
public:
    HRESULT WINAPI CreateSurface(LPDDSURFACEDESC2 lpDDSurfaceDesc2, LPDIRECTDRAWSURFACE7* lplpDDSurface,
                                 IUnknown* pUnkOuter) override;
    HRESULT WINAPI GetDisplayMode(LPDDSURFACEDESC2 lpDDSurfaceDesc2) override;
    HRESULT WINAPI RestoreDisplayMode() override;
    HRESULT WINAPI SetCooperativeLevel(HWND hWnd, DWORD dwFlags) override;
    HRESULT WINAPI SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBPP, DWORD dwRefreshRate,
                                  DWORD dwFlags) override;
    HRESULT WINAPI RestoreAllSurfaces() override;

    void Forget(CDirectDrawSurface* pSurface);

private:
    ~CDirectDraw() override;

    DWORD m_dwCooperativeLevel = 0;
    HWND m_hWnd = nullptr;
    bool m_bModeChanged = false;
    std::vector<CDirectDrawSurface*> m_surfaces;
};

}  // namespace host
