#include "Blitter.h"

#include <cstring>

namespace host {

namespace {

SDL_Rect ToSdl(const RECT& rc)
{
    return SDL_Rect{int(rc.left), int(rc.top), int(rc.right - rc.left), int(rc.bottom - rc.top)};
}

// SDL has no mirrored blit: the mirrored picture is made in a surface of its
// own, which SDL then copies (keyed, stretched) like any other.
SDL_Surface* MirroredCopy(SDL_Surface* pSource, const RECT& rcSource, bool bLeftRight, bool bUpDown)
{
    const int nWidth = int(rcSource.right - rcSource.left);
    const int nHeight = int(rcSource.bottom - rcSource.top);
    const int nBytes = pSource->format->BytesPerPixel;
    SDL_Surface* pMirror = SDL_CreateRGBSurfaceWithFormat(0, nWidth, nHeight, pSource->format->BitsPerPixel,
                                                          pSource->format->format);
    if (pMirror == nullptr)
        return nullptr;
    for (int y = 0; y < nHeight; ++y) {
        const int nSourceY = int(rcSource.top) + (bUpDown ? nHeight - 1 - y : y);
        const Uint8* pRow = static_cast<const Uint8*>(pSource->pixels) + nSourceY * pSource->pitch;
        Uint8* pOut = static_cast<Uint8*>(pMirror->pixels) + y * pMirror->pitch;
        for (int x = 0; x < nWidth; ++x) {
            const int nSourceX = int(rcSource.left) + (bLeftRight ? nWidth - 1 - x : x);
            std::memcpy(pOut + x * nBytes, pRow + nSourceX * nBytes, size_t(nBytes));
        }
    }
    return pMirror;
}

}  // namespace

void FillPixels(SDL_Surface* pTarget, const RECT& rcTarget, DWORD dwPixel)
{
    SDL_Rect target = ToSdl(rcTarget);
    if (pTarget->format->BitsPerPixel < 32)
        dwPixel &= (DWORD(1) << pTarget->format->BitsPerPixel) - 1;
    SDL_FillRect(pTarget, &target, dwPixel);
}

void CopyPixels(SDL_Surface* pTarget, const RECT& rcTarget, SDL_Surface* pSource, const RECT& rcSource,
                const SBlitOptions& options)
{
    SDL_Surface* pFrom = pSource;
    RECT rcFrom = rcSource;
    SDL_Surface* pMirror = nullptr;
    if (options.m_bMirrorLeftRight || options.m_bMirrorUpDown) {
        pMirror = MirroredCopy(pSource, rcSource, options.m_bMirrorLeftRight, options.m_bMirrorUpDown);
        if (pMirror == nullptr)
            return;
        pFrom = pMirror;
        rcFrom = RECT{0, 0, rcSource.right - rcSource.left, rcSource.bottom - rcSource.top};
    }

    SDL_SetSurfaceBlendMode(pFrom, SDL_BLENDMODE_NONE);
    SDL_SetColorKey(pFrom, options.m_bKeyed ? SDL_TRUE : SDL_FALSE, options.m_dwKey);
    SDL_Rect from = ToSdl(rcFrom);
    SDL_Rect target = ToSdl(rcTarget);
    if (from.w == target.w && from.h == target.h)
        SDL_BlitSurface(pFrom, &from, pTarget, &target);
    else
        SDL_BlitScaled(pFrom, &from, pTarget, &target);
    // The key belongs to the blit, not to the surface.
    SDL_SetColorKey(pFrom, SDL_FALSE, 0);

    SDL_FreeSurface(pMirror);
}

}  // namespace host
