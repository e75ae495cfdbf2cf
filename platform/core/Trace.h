#pragma once
// The host's trace: with QUORVEL_TRACE set to "all" or to a list of services
// ("gdi32,ddraw"), every failed call of those services writes one line to the
// debugger output, naming the call and why it failed. Unset, a failure costs
// one test of a flag.

#include <cstdint>

namespace host {

enum class EService : uint8_t { kKernel32, kUser32, kGdi32, kDdraw, kDinput, kDsound, kWinmm, kCrt };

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

// Traces a failure that returns a result, and gives the result back.
template <typename TResult>
TResult TraceFailure(EService service, const char* szCall, TResult result, const char* szWhy)
{
    if (IsTraced(service))
        WriteTrace(service, szCall, "%s", szWhy);
    return result;
}

}  // namespace host

// Traces a failure of the service when it is traced; the reason's arguments
// are not even evaluated otherwise.
#define QUORVEL_TRACE_FAILURE(service, call, ...)                      \
    do {                                                               \
        if (::host::IsTraced(service))                                 \
            ::host::WriteTrace(service, call, __VA_ARGS__);            \
    } while (false)
