#pragma once
// The DirectDraw object: the cooperative level, display modes and the
// surfaces it made.

#include "DirectDraw.h"

#include <vector>

namespace host {

class CDirectDrawSurface;

class CDirectDraw final : public IDirectDraw7 {
public:
    CDirectDraw();

    HRESULT WINAPI QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG WINAPI AddRef() override;
    ULONG WINAPI Release() override;

    HRESULT WINAPI CreateSurface(LPDDSURFACEDESC2 lpDDSurfaceDesc2, LPDIRECTDRAWSURFACE7* lplpDDSurface,
                                 IUnknown* pUnkOuter) override;
    HRESULT WINAPI GetDisplayMode(LPDDSURFACEDESC2 lpDDSurfaceDesc2) override;
    HRESULT WINAPI RestoreDisplayMode() override;
    HRESULT WINAPI SetCooperativeLevel(HWND hWnd, DWORD dwFlags) override;
    HRESULT WINAPI SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBPP, DWORD dwRefreshRate,
                                  DWORD dwFlags) override;
    HRESULT WINAPI RestoreAllSurfaces() override;

    void Forget(CDirectDrawSurface* pSurface);
    // Every surface of every DirectDraw object that can be lost is lost, as
    // when another program takes the display.
    static void LoseAllSurfaces();

private:
    ~CDirectDraw();
    void LeaveFullScreen();

    ULONG m_nRefs = 1;
    DWORD m_dwCooperativeLevel = 0;
    HWND m_hWnd = nullptr;
    bool m_bModeChanged = false;
    std::vector<CDirectDrawSurface*> m_surfaces;
};

}  // namespace host
