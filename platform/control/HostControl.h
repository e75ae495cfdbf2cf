#pragma once
// The host's own controls, beyond the Windows interfaces: what tests and tools
// use to look into the host and to drive the headless backend. The framework
// and the game never include this.

#include "../types/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

// The name of the backend in use: "headless" or "windowed".
HOST_API const char* GetBackendName();

// Outstanding timeBeginPeriod requests, all periods together.
HOST_API unsigned GetTimerPeriodRequests();

namespace headless {

// True when the headless backend is in use; every other call of this
// namespace does nothing (or answers 0) otherwise.
HOST_API bool IsActive();

// The virtual clock, in the milliseconds that timeGetTime reports. Only Sleep
// and these calls move it, besides a spin: a loop that keeps reading one value
// sees the clock step on by one millisecond every few readings.
HOST_API void SetClock(DWORD dwMilliseconds);
HOST_API DWORD GetClock();
HOST_API void AdvanceClock(DWORD dwMilliseconds);
// The next readings of timeGetTime return these values, in order; each one
// also sets the clock.
HOST_API void ScriptClockReadings(const DWORD* pReadings, size_t nCount);
HOST_API uint64_t GetClockReadCount();
// The milliseconds slept with Sleep so far, all calls together.
HOST_API uint64_t GetSleptMilliseconds();

// The next nCount calls of the named host function fail as that function
// documents its failure (0 takes a pending failure back). The name is the
// function's own, such as "DirectInputCreateEx"; an interface method is named
// with its interface, such as "IDirectInputDevice7A::SetDataFormat".
HOST_API void FailNextCalls(const char* szCall, unsigned nCount);
HOST_API void ClearFailures();

// Everything written with OutputDebugStringA since the last call.
HOST_API std::string TakeDebugOutput();

}  // namespace headless
}  // namespace host
