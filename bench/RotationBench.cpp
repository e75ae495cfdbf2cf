// Sprites drawn turned through CSprite::DrawRotated on the 320 x 240 virtual
// screen, beside SDL2's software renderer turning the same frame of the
// game's hands (SDL_RenderCopyEx) onto a surface of the same size and format:
// keyed, at full size and four times as large, nearest and smoothed, the angle
// moving on by the same step each draw.

#include "BenchMain.h"
#include "SdlHands.h"
#include "SdlSoftwareScreen.h"
#include "quorvelLibrary.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <string>

using quorvelLibrary::CSprite;
using quorvelLibrary::CSurface;

const char* const bench::kProgramName = "rotation_bench";

namespace {

const double kStep = 7.3;

void BM_DrawRotated(benchmark::State& state)
{
    const double dScale = double(state.range(0));
    const bool bSmooth = state.range(1) != 0;
    CSurface hands("JANKEN");
    CSprite sprite(&hands);
    sprite.SetSpriteSize(24, 24);
    double dDegrees = 0;
    for (auto _ : state) {
        if (!sprite.DrawRotated(160, 120, dDegrees, dScale, false, true, bSmooth)) {
            state.SkipWithError("the sprite cannot be drawn");
            return;
        }
        dDegrees = std::fmod(dDegrees + kStep, 360.0);
    }
}

void BM_SdlRenderCopyEx(benchmark::State& state)
{
    const int nScale = int(state.range(0));
    const bool bSmooth = state.range(1) != 0;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, bSmooth ? "linear" : "nearest");
    const bench::CSdlSoftwareScreen screen;
    SDL_Renderer* pRenderer = screen.Renderer();
    const char* szFailedCall = nullptr;
    SDL_Surface* pHands = bench::LoadKeyedHands(QUORVEL_HANDS_BMP, SDL_PIXELFORMAT_RGB888, &szFailedCall);
    SDL_Texture* pTexture = nullptr;
    if (pRenderer != nullptr && pHands != nullptr)
        pTexture = SDL_CreateTextureFromSurface(pRenderer, pHands);
    if (pTexture == nullptr) {
        state.SkipWithError("SDL's software renderer or the hands cannot be had");
    } else {
        const SDL_Rect source = {0, 0, 24, 24};
        const int nSide = 24 * nScale;
        const SDL_Rect target = {160 - nSide / 2, 120 - nSide / 2, nSide, nSide};
        double dDegrees = 0;
        for (auto _ : state) {
            SDL_RenderCopyEx(pRenderer, pTexture, &source, &target, dDegrees, nullptr, SDL_FLIP_NONE);
            dDegrees = std::fmod(dDegrees + kStep, 360.0);
        }
    }
    if (pTexture != nullptr)
        SDL_DestroyTexture(pTexture);
    SDL_FreeSurface(pHands);
}

BENCHMARK(BM_DrawRotated)->ArgNames({"scale", "smooth"})->Args({1, 0})->Args({4, 0})->Args({1, 1})->Args({4, 1});
BENCHMARK(BM_SdlRenderCopyEx)->ArgNames({"scale", "smooth"})->Args({1, 0})->Args({4, 0})->Args({1, 1})->Args({4, 1});

}  // namespace
