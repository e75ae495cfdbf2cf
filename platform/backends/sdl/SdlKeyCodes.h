#pragma once
// SDL names a key by its USB usage, DirectInput by its PC scan code; this is
// the one table between the two.

#include "../../types/WinTypes.h"

#include <SDL2/SDL_scancode.h>

namespace host {

// The DirectInput key code of a key, or 0 for a key that DirectInput has no code for.
BYTE DirectInputKeyFromScancode(SDL_Scancode scancode);

}  // namespace host
