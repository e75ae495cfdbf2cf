#pragma once
// The game's hand pictures as the plain SDL2 benchmarks draw them.

#include <SDL.h>

namespace bench {

// JANKEN.bmp at szBitmap in the pixel format nFormat, keyed by its top-left
// pixel as the game keys it; null with *pszFailedCall naming the SDL call
// that failed.
SDL_Surface* LoadKeyedHands(const char* szBitmap, Uint32 nFormat, const char** pszFailedCall);

}  // namespace bench
