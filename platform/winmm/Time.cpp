#include "WinmmHost.h"
#include "backend_interface/Backend.h"
#include "win32/WinMM.h"

#include <map>

namespace {

// Outstanding timeBeginPeriod requests by period. A plain map in a function
// so that it outlives every static object of the programs that call it.
std::map<UINT, unsigned>& PeriodRequests()
{
    static std::map<UINT, unsigned> s_requests;
    return s_requests;
}

}  // namespace

extern "C" DWORD WINAPI timeGetTime(void)
{
    return host::GetBackend().ReadClock();
}

extern "C" MMRESULT WINAPI timeBeginPeriod(UINT uPeriod)
{
    if (uPeriod == 0)
        return TIMERR_NOCANDO;
    ++PeriodRequests()[uPeriod];
    return TIMERR_NOERROR;
}

extern "C" MMRESULT WINAPI timeEndPeriod(UINT uPeriod)
{
    auto& requests = PeriodRequests();
    auto it = requests.find(uPeriod);
    if (it == requests.end())
        return TIMERR_NOCANDO;
    if (--it->second == 0)
        requests.erase(it);
    return TIMERR_NOERROR;
}

namespace host {

unsigned CountTimerPeriodRequests()
{
    unsigned nTotal = 0;
    for (const auto& request : PeriodRequests())
        nTotal += request.second;
    return nTotal;
}

}  // namespace host
