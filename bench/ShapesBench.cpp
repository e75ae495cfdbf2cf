// Filled rectangles on the 320 x 240 virtual screen through CCanvas, beside
// SDL2's software renderer filling the same rectangles on a surface of the
// same size and format: a sprite-sized 24 x 24 one and a 160 x 120 one.

#include "BenchMain.h"
#include "SdlSoftwareScreen.h"
#include "quorvelLibrary.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

using quorvelLibrary::CCanvas;

const char* const bench::kProgramName = "shapes_bench";

namespace {

void BM_CanvasFillRect(benchmark::State& state)
{
    const auto nSide = int(state.range(0));
    CCanvas screen;
    COLORREF color = RGB(230, 60, 60);
    for (auto _ : state) {
        screen.FillRect(100, 60, 100 + nSide, 60 + nSide * 3 / 4, color);
        color ^= 0x00010101;
    }
}

void BM_SdlRenderFillRect(benchmark::State& state)
{
    const auto nSide = int(state.range(0));
    const bench::CSdlSoftwareScreen screen;
    SDL_Renderer* pRenderer = screen.Renderer();
    if (pRenderer == nullptr) {
        state.SkipWithError("SDL's software renderer cannot be made");
        return;
    }
    const SDL_Rect rect = {100, 60, nSide, nSide * 3 / 4};
    Uint8 nRed = 230;
    for (auto _ : state) {
        SDL_SetRenderDrawColor(pRenderer, nRed, 60, 60, 255);
        SDL_RenderFillRect(pRenderer, &rect);
        nRed ^= 1;
    }
}

BENCHMARK(BM_CanvasFillRect)->Arg(24)->Arg(160);
BENCHMARK(BM_SdlRenderFillRect)->Arg(24)->Arg(160);

}  // namespace
