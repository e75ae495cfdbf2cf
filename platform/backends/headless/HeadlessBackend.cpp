#include "HeadlessBackend.h"

namespace host {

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
