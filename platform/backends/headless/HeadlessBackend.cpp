#include "HeadlessBackend.h"

#include "../../control/HeadlessScript.h"
#include "../../ddraw/PixelFormat.h"

#include <algorithm>
#include <cstring>

namespace host {

// A desktop of a common size with a taskbar along its bottom edge.
CHeadlessBackend::CHeadlessBackend()
    : m_rcDesktop{0, 0, 1024, 768},
      m_rcWorkArea{0, 0, 1024, 728},
      m_pDesktopFormat(&CPixelFormat::Xrgb8888()),
      m_pSixteenBitFormat(&CPixelFormat::Rgb565())
{
    StartHeadlessScript(*this);
}

void CHeadlessBackend::OnScreenPresented()
{
    RunHeadlessScript(++m_nFrames);
}

void CHeadlessBackend::PumpEvents(std::vector<SBackendEvent>& events)
{
    events.insert(events.end(), m_events.begin(), m_events.end());
    m_events.clear();
}

void CHeadlessBackend::SetDesktop(const RECT& rcDesktop, const RECT& rcWorkArea, const CPixelFormat& format)
{
    m_rcDesktop = rcDesktop;
    m_rcWorkArea = rcWorkArea;
    m_pDesktopFormat = &format;
}

DWORD CHeadlessBackend::ReadClock()
{
    ++m_nReads;
    if (!m_scriptedReadings.empty()) {
        SetClock(m_scriptedReadings.front());
        m_scriptedReadings.pop_front();
        return PeekClock();
    }
    if (++m_nIdleReads > kReadsPerIdleMillisecond) {
        m_nMicroseconds = (m_nMicroseconds / 1000 + 1) * 1000;
        m_nIdleReads = 0;
    }
    return PeekClock();
}

void CHeadlessBackend::Sleep(DWORD dwMilliseconds)
{
    m_nSlept += dwMilliseconds;
    AdvanceClock(dwMilliseconds);
}

void CHeadlessBackend::WriteDebugOutput(const char* pText)
{
    m_debugOutput += pText;
}

void CHeadlessBackend::SetClock(DWORD dwMilliseconds)
{
    m_nMicroseconds = uint64_t(dwMilliseconds) * 1000;
    m_nIdleReads = 0;
}

DWORD CHeadlessBackend::PeekClock() const
{
    return DWORD(m_nMicroseconds / 1000);
}

void CHeadlessBackend::AdvanceClock(DWORD dwMilliseconds)
{
    m_nMicroseconds += uint64_t(dwMilliseconds) * 1000;
    m_nIdleReads = 0;
}

void CHeadlessBackend::ScriptClockReadings(const DWORD* pReadings, size_t nCount)
{
    m_scriptedReadings.insert(m_scriptedReadings.end(), pReadings, pReadings + nCount);
}

std::string CHeadlessBackend::TakeDebugOutput()
{
    std::string text;
    text.swap(m_debugOutput);
    return text;
}

void CHeadlessBackend::ReadKeyboard(BYTE* pState)
{
    std::memcpy(pState, m_keys, sizeof m_keys);
}

void CHeadlessBackend::SetKey(int nKeyCode, BYTE nState)
{
    if (nKeyCode >= 0 && nKeyCode < 256)
        m_keys[nKeyCode] = nState;
}

void CHeadlessBackend::ReleaseAllKeys()
{
    std::memset(m_keys, 0, sizeof m_keys);
}

void CHeadlessBackend::ListJoysticks(std::vector<SJoystickInfo>& joysticks)
{
    for (const SJoystick& joystick : m_joysticks)
        joysticks.push_back(joystick.m_info);
}

DWORD CHeadlessBackend::AttachJoystick(const char* szName, int nAxes, int nButtons)
{
    SJoystick joystick = {};
    joystick.m_info.m_dwId = m_dwNextJoystickId++;
    joystick.m_info.m_name = szName != nullptr ? szName : "";
    // One make for every scripted joystick, as for several pads of one kind.
    const char szProduct[] = "headless pad   ";
    std::memcpy(joystick.m_info.m_product, szProduct, sizeof joystick.m_info.m_product);
    joystick.m_info.m_nAxes = std::clamp(nAxes, 0, SJoystickReading::kAxes);
    joystick.m_info.m_nButtons = std::clamp(nButtons, 0, SJoystickReading::kButtons);
    joystick.m_info.m_nHats = 1;
    m_joysticks.push_back(joystick);
    return joystick.m_info.m_dwId;
}

void CHeadlessBackend::DetachJoystick(DWORD dwId)
{
    m_joysticks.erase(std::remove_if(m_joysticks.begin(), m_joysticks.end(),
                                     [dwId](const SJoystick& joystick) { return joystick.m_info.m_dwId == dwId; }),
                      m_joysticks.end());
}

void CHeadlessBackend::DetachAllJoysticks()
{
    m_joysticks.clear();
}

SJoystickReading* CHeadlessBackend::FindJoystick(DWORD dwId)
{
    for (SJoystick& joystick : m_joysticks) {
        if (joystick.m_info.m_dwId == dwId)
            return &joystick.m_reading;
    }
    return nullptr;
}

bool CHeadlessBackend::OpenJoystick(DWORD dwId)
{
    if (FindJoystick(dwId) == nullptr)
        return false;
    ++m_nOpenJoysticks;
    return true;
}

void CHeadlessBackend::CloseJoystick(DWORD)
{
    --m_nOpenJoysticks;
}

bool CHeadlessBackend::ReadJoystick(DWORD dwId, SJoystickReading& reading)
{
    const SJoystickReading* pReading = FindJoystick(dwId);
    if (pReading == nullptr)
        return false;
    reading = *pReading;
    return true;
}

bool CHeadlessBackend::OpenAudio(DWORD dwFramesPerSecond, AudioRenderFn pfnRender, void* pContext)
{
    if (m_pfnRender != nullptr || pfnRender == nullptr)
        return false;
    m_pfnRender = pfnRender;
    m_pRenderContext = pContext;
    m_dwAudioRate = dwFramesPerSecond;
    return true;
}

void CHeadlessBackend::CloseAudio()
{
    m_pfnRender = nullptr;
    m_pRenderContext = nullptr;
    m_dwAudioRate = 0;
}

bool CHeadlessBackend::RenderAudio(int16_t* pFrames, size_t nFrames)
{
    if (m_pfnRender == nullptr)
        return false;
    m_pfnRender(m_pRenderContext, pFrames, nFrames);
    return true;
}

CHeadlessBackend* CHeadlessBackend::GetActive()
{
    return dynamic_cast<CHeadlessBackend*>(&GetBackend());
}

}  // namespace host
