/*
 * Owns the pixel buffer that stands for the screen and keeps the backend's view of it current.
 * Until a mode is set, the accessors first call FollowDesktop, which reopens the buffer when the
 * desktop has changed; a set mode holds until RestoreDesktopMode.
 */
#include "User32Host.h"
#include "WindowManager.h"
#include "backend_interface/Backend.h"

namespace host {

CScreen& CScreen::Get()
{
    static CScreen s_screen;
    return s_screen;
}

CScreen::CScreen()
{
    // The backend is made first, so that it outlives the screen it shows.
    GetBackend();
}

CScreen::~CScreen()
{
    // The backend must drop its view before the pixel buffer is destroyed with the members.
    GetBackend().SetScreen(SPixelView());
}

void CScreen::Open(LONG nWidth, LONG nHeight, const SPixelFormat& format)
{
    // The backend lets go of the old pixels before they go.
    GetBackend().SetScreen(SPixelView());
    m_pPixels = CPixelBuffer::Create(nWidth, nHeight, format);
    // Only the address is kept, so the format must outlive its use as the screen's.
    m_pFormat = &format;
    ++m_nGeneration;
    if (m_pPixels != nullptr)
        GetBackend().SetScreen(m_pPixels->GetView());
}

void CScreen::FollowDesktop()
{
    const unsigned nChanges = GetBackend().GetDesktopChanges();
    // A null format means nothing has been opened yet, which forces the first opening whatever the
    // change count.
    if (m_pFormat != nullptr && (m_bModeSet || nChanges == m_nDesktopChanges))
        return;
    m_nDesktopChanges = nChanges;
    const SRect rcDesktop = GetBackend().GetDesktopRect();
    Open(rcDesktop.GetWidth(), rcDesktop.GetHeight(), SPixelFormat::Of(GetBackend().GetDesktopFormat()));
}

bool CScreen::IsModeSet()
{
    return m_bModeSet;
}

void CScreen::SetMode(LONG nWidth, LONG nHeight, const SPixelFormat& format)
{
    Open(nWidth, nHeight, format);
    m_bModeSet = true;
}

void CScreen::RestoreDesktopMode()
{
    if (!m_bModeSet)
        return;
    m_bModeSet = false;
    // Clearing the format makes FollowDesktop reopen even if the desktop did not change meanwhile.
    m_pFormat = nullptr;
    FollowDesktop();
}

CPixelBuffer* CScreen::GetPixels()
{
    FollowDesktop();
    return m_pPixels.get();
}

const SPixelFormat& CScreen::GetFormat()
{
    FollowDesktop();
    return *m_pFormat;
}

unsigned CScreen::GetModeGeneration()
{
    FollowDesktop();
    return m_nGeneration;
}

void CScreen::Present()
{
    // Without pixels nothing is shown, and the present is not counted or reported.
    if (GetPixels() == nullptr)
        return;
    CWindowManager::Get().ForEachWindow([](const SWindow& window) {
        if (window.m_bVisible)
            GetBackend().PresentNativeWindow(window.m_native);
    });
    ++m_nPresents;
    GetBackend().OnScreenPresented();
}

}  // namespace host
