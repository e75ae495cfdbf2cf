#pragma once
// Failures on demand: a test names a host call and how many of its next calls
// are to fail, so that every failure path of the framework can be driven.

#include "win32/WinTypes.h"

namespace host {

// True when this call of the named host function is to fail; counts it off.
// Where the test named the result to fail with, it is stored in *pResult.
bool ShouldFail(const char* szCall, HRESULT* pResult = nullptr);

// The next nCount calls of the named function fail (0 takes a pending
// failure back), with hrResult where it is not 0.
void FailNextCalls(const char* szCall, unsigned nCount, HRESULT hrResult);
void ClearFailures();

}  // namespace host
