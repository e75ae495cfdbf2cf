#include "Failures.h"

#include <map>
#include <string>

namespace host {

namespace {

struct SPending {
    unsigned nCount;
    HRESULT hrResult;
};

std::map<std::string, SPending>& PendingFailures()
{
    static std::map<std::string, SPending> s_pending;
    return s_pending;
}

}  // namespace

bool ShouldFail(const char* szCall, HRESULT* pResult)
{
    auto& pending = PendingFailures();
    if (pending.empty())
        return false;
    auto it = pending.find(szCall);
    if (it == pending.end())
        return false;
    if (pResult != nullptr && it->second.hrResult != 0)
        *pResult = it->second.hrResult;
    if (--it->second.nCount == 0)
        pending.erase(it);
    return true;
}

void FailNextCalls(const char* szCall, unsigned nCount, HRESULT hrResult)
{
    if (nCount == 0)
        PendingFailures().erase(szCall);
    else
        PendingFailures()[szCall] = SPending{nCount, hrResult};
}

void ClearFailures()
{
    PendingFailures().clear();
}

}  // namespace host
