// Sprites with alpha drawn turned and faded through CSprite's
// DrawRotatedBlended on the 320 x 240 virtual screen, beside SDL2's software
// renderer turning the same frame (SDL_RenderCopyEx of a texture with
// SDL_BLENDMODE_BLEND and SDL_SetTextureAlphaMod for the opacity) onto a
// surface of the same size and format: the example's soft 32 x 32 orb at
// full size and twice as large, nearest and smoothed, faded to half and
// opaque, the angle moving on by the same step each draw.

#include "BenchMain.h"
#include "SdlSoftwareScreen.h"
#include "quorvelLibrary.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

using quorvelLibrary::CSprite;
using quorvelLibrary::CSurface;

const char* const bench::kProgramName = "rotated_blend_bench";

namespace {

const double kStep = 7.3;
const int kSide = 32;

// The sheet's first frame as 0xAARRGGBB words, read back from the surface
// and its alpha, so that SDL draws exactly the picture the framework does.
bool ReadFrame(CSurface& sheet, std::vector<uint32_t>& pixels)
{
    IDirectDrawSurface7* pSurface = sheet.GetSurface();
    const BYTE* pAlpha = sheet.GetAlpha();
    int nWidth = 0;
    sheet.GetSurfaceSize(&nWidth, nullptr);
    if (pSurface == nullptr || pAlpha == nullptr)
        return false;
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    if (pSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK)
        return false;
    const bool bThirtyTwo = desc.ddpfPixelFormat.dwRGBBitCount == 32;
    if (bThirtyTwo) {
        pixels.resize(size_t(kSide) * kSide);
        for (int y = 0; y < kSide; ++y) {
            const uint32_t* pRow =
                reinterpret_cast<const uint32_t*>(static_cast<BYTE*>(desc.lpSurface) + y * desc.lPitch);
            for (int x = 0; x < kSide; ++x)
                pixels[size_t(y) * kSide + size_t(x)] = (uint32_t(pAlpha[y * nWidth + x]) << 24) |
                                                        (pRow[x] & 0x00FFFFFF);
        }
    }
    pSurface->Unlock(nullptr);
    return bThirtyTwo;
}

void BM_DrawRotatedBlended(benchmark::State& state)
{
    const double dScale = double(state.range(0));
    const bool bSmooth = state.range(1) != 0;
    const auto byOpacity = BYTE(state.range(2));
    CSurface sheet("SHEET");
    CSprite sprite(&sheet);
    sprite.SetSpriteSize(kSide, kSide);
    if (sheet.GetAlpha() == nullptr) {
        state.SkipWithError("the sheet has no alpha");
        return;
    }
    double dDegrees = 0;
    for (auto _ : state) {
        if (!sprite.DrawRotatedBlended(160, 120, dDegrees, dScale, false, byOpacity, bSmooth)) {
            state.SkipWithError("the sprite cannot be drawn");
            return;
        }
        dDegrees = std::fmod(dDegrees + kStep, 360.0);
    }
}

void BM_SdlRenderCopyExBlend(benchmark::State& state)
{
    const int nScale = int(state.range(0));
    const bool bSmooth = state.range(1) != 0;
    const auto byOpacity = Uint8(state.range(2));
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, bSmooth ? "linear" : "nearest");
    CSurface sheet("SHEET");
    std::vector<uint32_t> pixels;
    const bench::CSdlSoftwareScreen screen;
    SDL_Renderer* pRenderer = screen.Renderer();
    SDL_Surface* pFrame = ReadFrame(sheet, pixels)
                              ? SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kSide, kSide, 32, kSide * 4,
                                                                   SDL_PIXELFORMAT_ARGB8888)
                              : nullptr;
    SDL_Texture* pTexture = nullptr;
    if (pRenderer != nullptr && pFrame != nullptr)
        pTexture = SDL_CreateTextureFromSurface(pRenderer, pFrame);
    if (pTexture == nullptr) {
        state.SkipWithError("SDL's software renderer or the frame cannot be had");
    } else {
        SDL_SetTextureBlendMode(pTexture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(pTexture, byOpacity);
        const int nSide = kSide * nScale;
        const SDL_Rect target = {160 - nSide / 2, 120 - nSide / 2, nSide, nSide};
        double dDegrees = 0;
        for (auto _ : state) {
            SDL_RenderCopyEx(pRenderer, pTexture, nullptr, &target, dDegrees, nullptr, SDL_FLIP_NONE);
            dDegrees = std::fmod(dDegrees + kStep, 360.0);
        }
        SDL_DestroyTexture(pTexture);
    }
    SDL_FreeSurface(pFrame);
}

BENCHMARK(BM_DrawRotatedBlended)
    ->ArgNames({"scale", "smooth", "opacity"})
    ->Args({1, 0, 255})
    ->Args({1, 0, 128})
    ->Args({2, 0, 128})
    ->Args({1, 1, 128})
    ->Args({2, 1, 128});
BENCHMARK(BM_SdlRenderCopyExBlend)
    ->ArgNames({"scale", "smooth", "opacity"})
    ->Args({1, 0, 255})
    ->Args({1, 0, 128})
    ->Args({2, 0, 128})
    ->Args({1, 1, 128})
    ->Args({2, 1, 128});

}  // namespace
