#include "HostControl.h"

#include <algorithm>
#include <cstring>

#include "../backends/headless/HeadlessBackend.h"
#include "../ddraw/DirectDrawObject.h"
#include "../ddraw/Screen.h"
#include "../ddraw/Surface.h"
#include "../gdi32/GdiObject.h"
#include "../dinput/InputDevice.h"
#include "../dsound/DirectSoundObject.h"
#include "../user32/WindowManager.h"

namespace host {

const char* GetBackendName()
{
    return GetBackend().GetName();
}

int GetLiveDirectDrawObjects()
{
    return LiveDirectDrawObjects();
}

int GetLiveGdiObjects()
{
    return CGdiObject::CountLive();
}

int GetLiveDirectInputObjects()
{
    return LiveDirectInputObjects();
}

int GetLiveDirectSoundObjects()
{
    return LiveDirectSoundObjects();
}

namespace {

SImage Capture(const RECT& rcArea)
{
    SImage image;
    SDL_Surface* pScreen = CScreen::Get().GetPixels();
    if (pScreen == nullptr || rcArea.right <= rcArea.left || rcArea.bottom <= rcArea.top)
        return image;
    const CPixelFormat& format = CScreen::Get().GetFormat();
    image.m_nWidth = rcArea.right - rcArea.left;
    image.m_nHeight = rcArea.bottom - rcArea.top;
    image.m_pixels.assign(size_t(image.m_nWidth) * size_t(image.m_nHeight), 0);
    const int nBytes = pScreen->format->BytesPerPixel;
    for (LONG y = rcArea.top; y < rcArea.bottom; ++y) {
        if (y < 0 || y >= pScreen->h)
            continue;
        const Uint8* pRow = static_cast<const Uint8*>(pScreen->pixels) + y * pScreen->pitch;
        for (LONG x = rcArea.left; x < rcArea.right; ++x) {
            if (x < 0 || x >= pScreen->w)
                continue;
            DWORD dwPixel = 0;
            std::memcpy(&dwPixel, pRow + x * nBytes, size_t(nBytes));
            BYTE red, green, blue;
            format.ToRgb(dwPixel, red, green, blue);
            image.m_pixels[size_t(y - rcArea.top) * size_t(image.m_nWidth) + size_t(x - rcArea.left)] =
                (DWORD(red) << 16) | (DWORD(green) << 8) | blue;
        }
    }
    return image;
}

}  // namespace

SImage CaptureScreen()
{
    SDL_Surface* pScreen = CScreen::Get().GetPixels();
    return pScreen != nullptr ? Capture(RECT{0, 0, pScreen->w, pScreen->h}) : SImage();
}

SImage CaptureWindow(HWND hWnd)
{
    CWindow* pWindow = CWindowManager::Get().Find(hWnd);
    if (pWindow == nullptr)
        return SImage();
    return pWindow->m_bFullScreen ? CaptureScreen() : Capture(pWindow->m_rcClient);
}

namespace headless {

void SetDesktop(const RECT& rcDesktop, const RECT& rcWorkArea, int nBitsPerPixel)
{
    if (CHeadlessBackend* pBackend = CHeadlessBackend::GetActive()) {
        pBackend->SetDesktop(rcDesktop, rcWorkArea,
                             nBitsPerPixel == 16 ? CPixelFormat::Rgb565() : CPixelFormat::Xrgb8888());
        CScreen::Get().RefreshDesktop();
    }
}

void SetSixteenBitFormat555(bool b555)
{
    if (CHeadlessBackend* pBackend = CHeadlessBackend::GetActive())
        pBackend->SetSixteenBitFormat(b555 ? CPixelFormat::Rgb555() : CPixelFormat::Rgb565());
}

void MoveFocusTo(HWND hWnd)
{
    CHeadlessBackend* pBackend = CHeadlessBackend::GetActive();
    if (pBackend == nullptr)
        return;
    if (hWnd != nullptr)
        pBackend->QueueEvent(SBackendEvent{SBackendEvent::kFocusGained, hWnd, 0, 0});
    else if (HWND hFocus = CWindowManager::Get().GetFocus())
        pBackend->QueueEvent(SBackendEvent{SBackendEvent::kFocusLost, hFocus, 0, 0});
}

void RequestClose(HWND hWnd)
{
    if (CHeadlessBackend* pBackend = CHeadlessBackend::GetActive())
        pBackend->QueueEvent(SBackendEvent{SBackendEvent::kCloseRequested, hWnd, 0, 0});
}

unsigned GetPresentedFrames()
{
    CHeadlessBackend* pBackend = CHeadlessBackend::GetActive();
    return pBackend != nullptr ? pBackend->GetPresentedFrames() : 0;
}

void LoseSurfaces()
{
    CDirectDraw::LoseAllSurfaces();
}

bool IsActive()
{
    return CHeadlessBackend::GetActive() != nullptr;
}

void SetClock(DWORD dwMilliseconds)
{
    if (CHeadlessBackend* pBackend = CHeadlessBackend::GetActive())
        pBackend->SetClock(dwMilliseconds);
}

DWORD GetClock()
{
    CHeadlessBackend* pBackend = CHeadlessBackend::GetActive();
    return pBackend != nullptr ? pBackend->PeekClock() : 0;
}

void AdvanceClock(DWORD dwMilliseconds)
{
    if (CHeadlessBackend* pBackend = CHeadlessBackend::GetActive())
        pBackend->AdvanceClock(dwMilliseconds);
}

void ScriptClockReadings(const DWORD* pReadings, size_t nCount)
{
    if (CHeadlessBackend* pBackend = CHeadlessBackend::GetActive())
        pBackend->ScriptClockReadings(pReadings, nCount);
}

uint64_t GetClockReadCount()
{
    CHeadlessBackend* pBackend = CHeadlessBackend::GetActive();
    return pBackend != nullptr ? pBackend->GetClockReadCount() : 0;
}

uint64_t GetSleptMilliseconds()
{
    CHeadlessBackend* pBackend = CHeadlessBackend::GetActive();
    return pBackend != nullptr ? pBackend->GetSleptMilliseconds() : 0;
}

std::string TakeDebugOutput()
{
    CHeadlessBackend* pBackend = CHeadlessBackend::GetActive();
    return pBackend != nullptr ? pBackend->TakeDebugOutput() : std::string();
}

void SetKeyState(int nKeyCode, BYTE nState)
{
    if (CHeadlessBackend* pBackend = CHeadlessBackend::GetActive())
        pBackend->SetKey(nKeyCode, nState);
}

void PressKey(int nKeyCode)
{
    SetKeyState(nKeyCode, 0x80);
}

void ReleaseKey(int nKeyCode)
{
    SetKeyState(nKeyCode, 0x00);
}

void ReleaseAllKeys()
{
    if (CHeadlessBackend* pBackend = CHeadlessBackend::GetActive())
        pBackend->ReleaseAllKeys();
}

DWORD AttachJoystick(const char* szName, int nAxes, int nButtons)
{
    CHeadlessBackend* pBackend = CHeadlessBackend::GetActive();
    return pBackend != nullptr ? pBackend->AttachJoystick(szName, nAxes, nButtons) : 0;
}

void DetachJoystick(DWORD dwId)
{
    if (CHeadlessBackend* pBackend = CHeadlessBackend::GetActive())
        pBackend->DetachJoystick(dwId);
}

void DetachAllJoysticks()
{
    if (CHeadlessBackend* pBackend = CHeadlessBackend::GetActive())
        pBackend->DetachAllJoysticks();
}

void SetJoystickAxis(DWORD dwId, int nAxis, LONG nValue)
{
    CHeadlessBackend* pBackend = CHeadlessBackend::GetActive();
    SJoystickReading* pReading = pBackend != nullptr ? pBackend->FindJoystick(dwId) : nullptr;
    if (pReading != nullptr && nAxis >= 0 && nAxis < SJoystickReading::kAxes)
        pReading->m_axes[nAxis] = std::clamp(nValue, LONG(-32768), LONG(32767));
}

void SetJoystickButton(DWORD dwId, int nButton, BYTE nState)
{
    CHeadlessBackend* pBackend = CHeadlessBackend::GetActive();
    SJoystickReading* pReading = pBackend != nullptr ? pBackend->FindJoystick(dwId) : nullptr;
    if (pReading != nullptr && nButton >= 0 && nButton < SJoystickReading::kButtons)
        pReading->m_buttons[nButton] = nState;
}

int GetOpenJoysticks()
{
    CHeadlessBackend* pBackend = CHeadlessBackend::GetActive();
    return pBackend != nullptr ? pBackend->GetOpenJoysticks() : 0;
}

bool IsAudioOpen()
{
    CHeadlessBackend* pBackend = CHeadlessBackend::GetActive();
    return pBackend != nullptr && pBackend->IsAudioOpen();
}

DWORD GetAudioRate()
{
    CHeadlessBackend* pBackend = CHeadlessBackend::GetActive();
    return pBackend != nullptr ? pBackend->GetAudioRate() : 0;
}

std::vector<int16_t> RenderAudio(size_t nFrames)
{
    CHeadlessBackend* pBackend = CHeadlessBackend::GetActive();
    if (pBackend == nullptr || !pBackend->IsAudioOpen())
        return std::vector<int16_t>();
    std::vector<int16_t> frames(nFrames * 2);
    pBackend->RenderAudio(frames.data(), nFrames);
    return frames;
}

}  // namespace headless
}  // namespace host
