#pragma once
// The interface identifiers that the host's COM objects answer to. Those a
// program names are declared with their interfaces and exported; these are
// the host's own.

#include "win32/Com.h"

namespace host {

extern const GUID kIidUnknown;
extern const GUID kIidDirectDrawSurface7;

}  // namespace host
