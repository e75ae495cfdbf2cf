// The costs of drawing sprites onto the virtual screen: the game's keyed
// 24 x 24 frame (BltFast), a frame scaled by 2, a mirrored one, an ORed one
// through GDI, and loading the sheet into a surface.

#include "BenchMain.h"
#include "quorvelLibrary.h"

#include <benchmark/benchmark.h>

using quorvelLibrary::CSprite;
using quorvelLibrary::CSurface;

const char* const bench::kProgramName = "graphics_bench";

namespace {

// The game's sheet, embedded in this program as its resource "JANKEN".
struct SSheet {
    CSurface surface{"JANKEN"};
    CSprite sprite{&surface};

    SSheet()
    {
        sprite.SetSpriteSize(24, 24);
        sprite.SetFrame(1);
    }
};

void BM_KeyedDraw(benchmark::State& state)
{
    SSheet sheet;
    for (auto _ : state)
        sheet.sprite.Draw(160, 120, true);
}

void BM_UnkeyedDraw(benchmark::State& state)
{
    SSheet sheet;
    for (auto _ : state)
        sheet.sprite.Draw(160, 120, false);
}

void BM_ScaledDraw(benchmark::State& state)
{
    SSheet sheet;
    for (auto _ : state)
        sheet.sprite.Draw(160, 120, 2.0, true);
}

void BM_MirroredDraw(benchmark::State& state)
{
    SSheet sheet;
    for (auto _ : state)
        sheet.sprite.DrawMirror(160, 120, true);
}

void BM_OredDraw(benchmark::State& state)
{
    SSheet sheet;
    for (auto _ : state)
        sheet.sprite.DrawAdd(160, 120, false);
}

void BM_LoadSheet(benchmark::State& state)
{
    CSurface surface;
    for (auto _ : state)
        benchmark::DoNotOptimize(surface.Load("JANKEN"));
}

// "戦闘開始！全十勝負", ten full-width characters: the same text every frame, as scenes draw.
const char kTenCharacters[] = "\x90\xED\x93\xAC\x8A\x4A\x8E\x6E\x81\x49\x91\x53\x8F\x5C\x8F\x9F\x95\x89";

void BM_FontDrawRepeated(benchmark::State& state)
{
    quorvelLibrary::CFont font;
    font.Create(24, 0xFFFFFF);
    font.Draw(kTenCharacters, 10, 10);
    for (auto _ : state)
        font.Draw(kTenCharacters, 10, 10);
}

// A text not drawn before in each iteration, so it is rasterised afresh; its
// glyphs come from a hundred kanji, which the face keeps after their first use.
void BM_FontDrawNewText(benchmark::State& state)
{
    quorvelLibrary::CFont font;
    font.Create(24, 0xFFFFFF);
    unsigned nText = 0;
    char szText[21];
    for (auto _ : state) {
        unsigned n = nText++;
        for (int i = 0; i < 10; ++i, n /= 7) {
            szText[2 * i] = char(0x88 + (i % 8));
            szText[2 * i + 1] = char(0x9F + (n % 7) + 7 * (i % 2));
        }
        szText[20] = '\0';
        font.Draw(szText, 10, 10);
    }
}

BENCHMARK(BM_FontDrawRepeated);
BENCHMARK(BM_FontDrawNewText);
BENCHMARK(BM_KeyedDraw);
BENCHMARK(BM_UnkeyedDraw);
BENCHMARK(BM_ScaledDraw);
BENCHMARK(BM_MirroredDraw);
BENCHMARK(BM_OredDraw);
BENCHMARK(BM_LoadSheet);

}  // namespace
