#pragma once
// Failures on demand: a test names a host call and how many of its next calls
// are to fail, so that every failure path of the framework can be driven.

namespace host {

// True when this call of the named host function is to fail; counts it off.
bool ShouldFail(const char* szCall);

}  // namespace host
