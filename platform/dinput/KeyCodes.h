#pragma once
// A keyboard's state as DirectInput reports it: one byte for each DirectInput
// key code, which is a key's PC scan code, 0x80 while it is down.

#include "backend_interface/Backend.h"
#include "win32/WinTypes.h"

namespace host {

// The 256 bytes, from the keyboard the backend reads in its own key codes.
void ReadDirectInputKeys(CBackend& backend, BYTE* pKeys);

}  // namespace host
