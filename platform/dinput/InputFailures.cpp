#include "InputFailures.h"

#include "core/Failures.h"

#include <cstdio>

namespace host {

bool ShouldInputCallFail(const char* szCall, const std::string& device, HRESULT* pResult)
{
    if (ShouldFail(szCall, pResult))
        return true;
    // Built on the stack: devices are read every frame, and nothing is
    // allocated for a check that usually finds nothing pending.
    char szQualified[400];
    std::snprintf(szQualified, sizeof szQualified, "%s/%s", szCall, device.c_str());
    return ShouldFail(szQualified, pResult);
}

}  // namespace host
