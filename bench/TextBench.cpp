// What text costs the host: a ten-character Japanese line rasterised for the
// first time, anew from cached glyphs, and drawn again from the text cache,
// and a frame of the six texts a scene shows.

#include "gdi32/FontLibrary.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using host::CFontDescription;
using host::CFontFace;
using host::CFontLibrary;

namespace {

const std::u32string szTenCharacters = U"相手に負けてください";

std::shared_ptr<CFontFace> Gothic(CFontLibrary& library, int nHeight)
{
    CFontDescription description;
    description.m_nHeight = nHeight;
    description.m_nWeight = CFontDescription::nNormalWeight;
    description.m_nCharSet = CFontDescription::nShiftJisCharSet;
    description.m_nPitchAndFamily = 0x12;
    description.m_faceName = "ＭＳ ゴシック";
    return library.GetFace(description);
}

// Both caches are emptied in every round, so each glyph is loaded and rendered
// by FreeType; emptying them is part of the figure.
void BM_FirstTime(benchmark::State& state)
{
    CFontLibrary library;
    std::shared_ptr<CFontFace> pFace = Gothic(library, int(state.range(0)));
    for (auto _ : state) {
        pFace->ClearCaches();
        benchmark::DoNotOptimize(pFace->RenderText(szTenCharacters));
    }
}
BENCHMARK(BM_FirstTime)->Arg(12)->Arg(24);

// A text not drawn before, of glyphs that are: a counter that changes every frame.
void BM_NewTextKnownGlyphs(benchmark::State& state)
{
    CFontLibrary library;
    std::shared_ptr<CFontFace> pFace = Gothic(library, int(state.range(0)));
    pFace->RenderText(szTenCharacters);
    pFace->SetTextCacheLimit(1);
    std::u32string texts[2] = {szTenCharacters, szTenCharacters.substr(1) + szTenCharacters.substr(0, 1)};
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pFace->RenderText(texts[n]));
        n ^= 1;
    }
}
BENCHMARK(BM_NewTextKnownGlyphs)->Arg(12)->Arg(24);

void BM_Cached(benchmark::State& state)
{
    CFontLibrary library;
    std::shared_ptr<CFontFace> pFace = Gothic(library, int(state.range(0)));
    pFace->RenderText(szTenCharacters);
    for (auto _ : state)
        benchmark::DoNotOptimize(pFace->RenderText(szTenCharacters));
}
BENCHMARK(BM_Cached)->Arg(12)->Arg(24);

// Six texts in two sizes, as a scene draws them every frame, from the cache.
void BM_SixTextFrame(benchmark::State& state)
{
    CFontLibrary library;
    std::shared_ptr<CFontFace> pSmall = Gothic(library, 12);
    std::shared_ptr<CFontFace> pLarge = Gothic(library, 24);
    const std::u32string texts[6] = {U"相手：グー",   U"SCORE : 100",    U"あと 180",
                                     U"ROUND 1 / 10", U"負けてください", U"Z:グー X:チョキ C:パー"};
    for (auto _ : state) {
        for (int i = 0; i < 6; ++i)
            benchmark::DoNotOptimize((i < 2 ? pLarge : pSmall)->RenderText(texts[i]));
    }
}
BENCHMARK(BM_SixTextFrame);

// The first face of a library: fontconfig's configuration read, the alias
// loaded, the face resolved and opened.
void BM_FirstFace(benchmark::State& state)
{
    for (auto _ : state) {
        CFontLibrary library;
        benchmark::DoNotOptimize(Gothic(library, 12));
    }
}
BENCHMARK(BM_FirstFace)->Unit(benchmark::kMillisecond);

}  // namespace
