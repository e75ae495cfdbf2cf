#include "SdlHands.h"

#include <cstring>

namespace bench {

SDL_Surface* LoadKeyedHands(const char* szBitmap, Uint32 nFormat, const char** pszFailedCall)
{
    SDL_Surface* pLoaded = SDL_LoadBMP(szBitmap);
    if (pLoaded == nullptr) {
        *pszFailedCall = "SDL_LoadBMP";
        return nullptr;
    }
    SDL_Surface* pHands = SDL_ConvertSurfaceFormat(pLoaded, nFormat, 0);
    SDL_FreeSurface(pLoaded);
    if (pHands == nullptr) {
        *pszFailedCall = "SDL_ConvertSurfaceFormat";
        return nullptr;
    }
    Uint32 nKey = 0;
    std::memcpy(&nKey, pHands->pixels, sizeof nKey);
    SDL_SetColorKey(pHands, SDL_TRUE, nKey);
    return pHands;
}

}  // namespace bench
