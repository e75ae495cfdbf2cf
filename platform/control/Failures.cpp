/*
 * Keeps, by call name, how many coming calls must fail: FailNextCalls sets the count, ShouldFail
 * uses it up and ClearFailures drops all counts.
 */
#include "Failures.h"

#include "HostControl.h"

#include <map>
#include <string>

namespace host {

namespace {

std::map<std::string, unsigned>& PendingFailures()
{
    static std::map<std::string, unsigned> s_pending;
    return s_pending;
}

}  // namespace

bool ShouldFail(const char* szCall)
{
    auto& pending = PendingFailures();
    if (pending.empty())
        return false;
    auto it = pending.find(szCall);
    if (it == pending.end())
        return false;
    // A count of 2 fails two calls, then the entry goes. No entry may hold 0, which would wrap
    // here.
    if (--it->second == 0)
        pending.erase(it);
    return true;
}

namespace headless {

void FailNextCalls(const char* szCall, unsigned nCount)
{
    if (nCount == 0)
        PendingFailures().erase(szCall);
    else
        PendingFailures()[szCall] = nCount;
}

void ClearFailures()
{
    PendingFailures().clear();
}

}  // namespace headless
}  // namespace host
