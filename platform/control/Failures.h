#pragma once
// Failures on demand: a test names a host call and how many of its next calls
// are to fail, so that every failure path of the framework can be driven.

#include "../types/WinTypes.h"

namespace host {

// True when this call of the named host function is to fail; counts it off.
// Where the test named the result to fail with, it is stored in *pResult.
bool ShouldFail(const char* szCall, HRESULT* pResult = nullptr);

}  // namespace host
