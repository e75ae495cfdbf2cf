#include "InputFailures.h"

#include "../control/Failures.h"

namespace host {

bool ShouldInputCallFail(const char* szCall, const std::string& device, HRESULT* pResult)
{
    if (ShouldFail(szCall, pResult))
        return true;
    return ShouldFail((std::string(szCall) + "/" + device).c_str(), pResult);
}

}  // namespace host
