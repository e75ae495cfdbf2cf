#pragma once
// The host's trace: with QUORVEL_TRACE set to "all" or to a list of services
// ("gdi32,ddraw"), every failed call of those services writes one line to the
// debugger output, naming the call and why it failed. Unset, a failure costs
// one test of a flag.

#include "Services.h"
#include "win32/Kernel32.h"

#include <cstdint>

namespace host {

// The services traced, one bit each, read from the environment at start.
extern const uint32_t g_nTracedServices;

inline bool IsTraced(EService service)
{
    return (g_nTracedServices & (uint32_t(1) << unsigned(service))) != 0;
}

// Writes "quorvel trace: <service> <call>: <reason>" and a line end.
void WriteTrace(EService service, const char* szCall, const char* szFormat, ...) __attribute__((format(printf, 3, 4)));

// A Windows error code by its name and what it means, for a reason.
const char* DescribeError(uint32_t nError);

// Traces a failure that returns a result, named in words, and gives the result back.
template <typename TResult>
TResult TraceFailure(EService service, const char* szCall, TResult result, const char* szWhy)
{
    if (IsTraced(service))
        WriteTrace(service, szCall, "%s", szWhy);
    return result;
}

// Sets the calling thread's last error, traces it, and gives back the
// call's failure result.
template <typename TResult>
TResult FailWithError(EService service, const char* szCall, DWORD dwError, TResult result)
{
    if (IsTraced(service))
        WriteTrace(service, szCall, "%s", DescribeError(dwError));
    SetLastError(dwError);
    return result;
}

// Traces a failing HRESULT by its value.
HRESULT TraceResult(EService service, const char* szCall, HRESULT hr);

}  // namespace host

// Traces a failure of the service when it is traced; the reason's arguments
// are not even evaluated otherwise.
#define QUORVEL_TRACE_FAILURE(service, call, ...)           \
    do {                                                    \
        if (::host::IsTraced(service))                      \
            ::host::WriteTrace(service, call, __VA_ARGS__); \
    } while (false)

// Returns a failing result of the service's call, traced by its name:
// return QUORVEL_FAILED(EService::kDdraw, "IDirectDraw7::CreateSurface", DDERR_INVALIDPARAMS);
#define QUORVEL_FAILED(service, call, result) ::host::TraceFailure(service, call, result, #result)
