#include "HeadlessBackend.h"

#include "../../control/HeadlessScript.h"
#include "../../ddraw/PixelFormat.h"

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

CHeadlessBackend* CHeadlessBackend::GetActive()
{
    return dynamic_cast<CHeadlessBackend*>(&GetBackend());
}

}  // namespace host
