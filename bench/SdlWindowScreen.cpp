#include "SdlWindowScreen.h"

#include "SdlHands.h"

#include <cstdio>

namespace bench {

CSdlWindowScreen::~CSdlWindowScreen()
{
    SDL_FreeSurface(m_pHands);
    SDL_FreeSurface(m_pPicture);
    if (m_pWindow != nullptr)
        SDL_DestroyWindow(m_pWindow);
    SDL_Quit();
}

bool CSdlWindowScreen::Open(const char* szTitle, const char* szBitmap)
{
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return Fail("SDL_Init");
    m_pWindow = SDL_CreateWindow(szTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480, SDL_WINDOW_SHOWN);
    if (m_pWindow == nullptr)
        return Fail("SDL_CreateWindow");
    SDL_Surface* pScreen = SDL_GetWindowSurface(m_pWindow);
    if (pScreen == nullptr)
        return Fail("SDL_GetWindowSurface");
    m_pPicture = SDL_CreateRGBSurfaceWithFormat(0, 320, 240, 32, pScreen->format->format);
    if (m_pPicture == nullptr)
        return Fail("SDL_CreateRGBSurfaceWithFormat");
    const char* szFailedCall = nullptr;
    m_pHands = LoadKeyedHands(szBitmap, m_pPicture->format->format, &szFailedCall);
    if (m_pHands == nullptr)
        return Fail(szFailedCall);
    return true;
}

void CSdlWindowScreen::Show()
{
    SDL_BlitScaled(m_pPicture, nullptr, SDL_GetWindowSurface(m_pWindow), nullptr);
    SDL_UpdateWindowSurface(m_pWindow);
}

bool CSdlWindowScreen::Fail(const char* szCall)
{
    std::fprintf(stderr, "%s: %s failed: %s\n", m_szProgram, szCall, SDL_GetError());
    return false;
}

}  // namespace bench
