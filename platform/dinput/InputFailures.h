#pragma once
// Failures on demand for DirectInput calls: a test names the call alone, or
// the call for one device by its instance name after a slash
// ("IDirectInputDevice7A::SetDataFormat/Pad A"), so that one joystick can
// refuse what the keyboard and the others accept.

#include "win32/WinTypes.h"

#include <string>

namespace host {

bool ShouldInputCallFail(const char* szCall, const std::string& device, HRESULT* pResult);

}  // namespace host
