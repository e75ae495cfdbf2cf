#include "HostControl.h"

#include "../backends/headless/HeadlessBackend.h"

namespace host {

const char* GetBackendName()
{
    return GetBackend().GetName();
}

namespace headless {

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

}  // namespace headless
}  // namespace host
