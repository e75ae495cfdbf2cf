#include "Screen.h"

#include "../backends/Backend.h"
#include "../user32/WindowManager.h"

namespace host {

CScreen& CScreen::Get()
{
    static CScreen s_screen;
    return s_screen;
}

CScreen::~CScreen()
{
    SDL_FreeSurface(m_pPixels);
}

void CScreen::Open(LONG nWidth, LONG nHeight, const CPixelFormat& format)
{
    SDL_FreeSurface(m_pPixels);
    m_pPixels = SDL_CreateRGBSurfaceWithFormat(0, int(nWidth), int(nHeight), int(format.m_dwBits), format.m_nSdlFormat);
    m_pFormat = &format;
    ++m_nGeneration;
}

void CScreen::SetMode(LONG nWidth, LONG nHeight, const CPixelFormat& format)
{
    Open(nWidth, nHeight, format);
    m_bModeSet = true;
}

void CScreen::RestoreDesktopMode()
{
    if (!m_bModeSet && m_pPixels != nullptr)
        return;
    const RECT rcDesktop = GetBackend().GetDesktopRect();
    Open(rcDesktop.right - rcDesktop.left, rcDesktop.bottom - rcDesktop.top, GetBackend().GetDesktopFormat());
    m_bModeSet = false;
}

void CScreen::RefreshDesktop()
{
    if (m_bModeSet)
        return;
    SDL_FreeSurface(m_pPixels);
    m_pPixels = nullptr;
    RestoreDesktopMode();
}

SDL_Surface* CScreen::GetPixels()
{
    if (m_pPixels == nullptr)
        RestoreDesktopMode();
    return m_pPixels;
}

const CPixelFormat& CScreen::GetFormat()
{
    GetPixels();
    return *m_pFormat;
}

void CScreen::Present()
{
    SDL_Surface* pPixels = GetPixels();
    if (pPixels == nullptr)
        return;
    CWindowManager::Get().ForEachWindow([pPixels](const CWindow& window) {
        if (window.m_bVisible)
            GetBackend().PresentNativeWindow(window, pPixels);
    });
    GetBackend().OnScreenPresented();
}

}  // namespace host
