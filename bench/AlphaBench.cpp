// Sprites with alpha on the 320 x 240 virtual screen through CSprite's
// DrawBlended and DrawAdditive, beside SDL2's software renderer drawing the
// same picture as a texture on a surface of the same size and format
// (SDL_BLENDMODE_BLEND and SDL_BLENDMODE_ADD, SDL_SetTextureAlphaMod for the
// opacity), per sprite: a 24 x 24 one and a 64 x 64 one, each with a soft
// edge of translucent pixels, drawn opaque (255) and faded (128), and the same
// disc without alpha, keyed at its corners, faded as a whole. With
// --full-screen the same on a 16-bit 5-6-5 screen and target.

#include "CommandLine.h"
#include "quorvelLibrary.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using quorvelLibrary::CGameObject;
using quorvelLibrary::CSprite;
using quorvelLibrary::CSurface;

namespace {

// With --full-screen the virtual screen is 16-bit 5-6-5, and so is SDL's target.
bool g_bSixteenBits = false;

// A disc of that side with a soft edge, as 0xAARRGGBB words row by row.
std::vector<uint32_t> DiscPixels(int nSide)
{
    std::vector<uint32_t> pixels(size_t(nSide) * size_t(nSide));
    const double dCentre = (nSide - 1) / 2.0;
    const double dRadius = nSide / 2.0;
    for (int y = 0; y < nSide; ++y) {
        for (int x = 0; x < nSide; ++x) {
            const double r = std::hypot(x - dCentre, y - dCentre);
            const double a = r < dRadius - 4 ? 255 : r > dRadius ? 0 : 255 * (dRadius - r) / 4;
            pixels[size_t(y) * size_t(nSide) + size_t(x)] = (uint32_t(a) << 24) | (uint32_t(x * 255 / nSide) << 16) |
                                                            0x8000 | uint32_t(y * 255 / nSide);
        }
    }
    return pixels;
}

uint32_t Crc32(const std::string& data)
{
    uint32_t nCrc = 0xFFFFFFFFu;
    for (const char c : data) {
        nCrc ^= uint8_t(c);
        for (int k = 0; k < 8; ++k)
            nCrc = (nCrc >> 1) ^ (0xEDB88320u & (0u - (nCrc & 1)));
    }
    return ~nCrc;
}

std::string BigEndian(uint32_t n)
{
    return std::string{char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
}

// The disc as a PNG file of stored deflate blocks, for CSurface to load: RGBA,
// or without alpha RGB, its corners black, the colour key.
bool WriteDiscPng(const std::string& path, int nSide, bool bAlpha)
{
    const std::vector<uint32_t> pixels = DiscPixels(nSide);
    std::string raw;
    for (int y = 0; y < nSide; ++y) {
        raw += '\0';
        for (int x = 0; x < nSide; ++x) {
            uint32_t n = pixels[size_t(y) * size_t(nSide) + size_t(x)];
            if (bAlpha) {
                raw += {char(n >> 16), char(n >> 8), char(n), char(n >> 24)};
            } else {
                n = (n >> 24) < 128 ? 0 : n;
                raw += {char(n >> 16), char(n >> 8), char(n)};
            }
        }
    }
    std::string zlib = {
        0x78, 0x01, 0x01, char(raw.size()), char(raw.size() >> 8), char(~raw.size()), char(~raw.size() >> 8)};
    zlib += raw;
    uint32_t a = 1, b = 0;
    for (const char c : raw) {
        a = (a + uint8_t(c)) % 65521;
        b = (b + a) % 65521;
    }
    zlib += BigEndian((b << 16) | a);
    auto chunk = [](const std::string& type, const std::string& data) {
        return BigEndian(uint32_t(data.size())) + type + data + BigEndian(Crc32(type + data));
    };
    const std::string header = BigEndian(uint32_t(nSide)) + BigEndian(uint32_t(nSide)) +
                               std::string(bAlpha ? "\x08\x06\0\0\0" : "\x08\x02\0\0\0", 5);
    const std::string file = std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", zlib) +
                             chunk("IEND", "");
    std::ofstream out(path, std::ios::binary);
    out << file;
    return bool(out);
}

std::string DiscPath(int nSide, bool bAlpha)
{
    return "/tmp/alpha_bench_disc_" + std::to_string(nSide) + (bAlpha ? "_rgba" : "_rgb") + ".png";
}

void DrawOurs(benchmark::State& state, bool bAdditive, bool bAlpha = true)
{
    const auto nSide = int(state.range(0));
    const auto byOpacity = BYTE(state.range(1));
    CSurface surface;
    const std::string path = DiscPath(nSide, bAlpha);
    if (!WriteDiscPng(path, nSide, bAlpha) || surface.Load(path.c_str()) == 0 ||
        (surface.GetAlpha() != nullptr) != bAlpha) {
        state.SkipWithError("the disc cannot be loaded");
        return;
    }
    CSprite sprite(&surface);
    float x = 60;
    for (auto _ : state) {
        const bool bDrawn = bAdditive ? sprite.DrawAdditive(x, 100, byOpacity) : sprite.DrawBlended(x, 100, byOpacity);
        benchmark::DoNotOptimize(bDrawn);
        x = x < 200 ? x + 1 : 60;
    }
}

void BM_OursDrawBlended(benchmark::State& state)
{
    DrawOurs(state, false);
}

void BM_OursDrawAdditive(benchmark::State& state)
{
    DrawOurs(state, true);
}

// A picture without alpha faded as a whole, its key left out.
void BM_OursDrawFaded(benchmark::State& state)
{
    DrawOurs(state, false, false);
}

void DrawSdl(benchmark::State& state, SDL_BlendMode mode, bool bAlpha = true)
{
    const auto nSide = int(state.range(0));
    const auto byOpacity = Uint8(state.range(1));
    SDL_Surface* pTarget = g_bSixteenBits ? SDL_CreateRGBSurfaceWithFormat(0, 320, 240, 16, SDL_PIXELFORMAT_RGB565)
                                          : SDL_CreateRGBSurfaceWithFormat(0, 320, 240, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* pRenderer = pTarget != nullptr ? SDL_CreateSoftwareRenderer(pTarget) : nullptr;
    std::vector<uint32_t> pixels = DiscPixels(nSide);
    // Without alpha the corners are the colour key, as the framework's are.
    for (uint32_t& n : pixels)
        n = bAlpha ? n : (n >> 24) < 128 ? 0 : (n & 0x00FFFFFF);
    SDL_Surface* pPicture = SDL_CreateRGBSurfaceWithFormatFrom(
        pixels.data(), nSide, nSide, 32, nSide * 4, bAlpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888);
    if (pPicture != nullptr && !bAlpha)
        SDL_SetColorKey(pPicture, SDL_TRUE, 0);
    SDL_Texture* pTexture =
        pRenderer != nullptr && pPicture != nullptr ? SDL_CreateTextureFromSurface(pRenderer, pPicture) : nullptr;
    if (pTexture == nullptr) {
        state.SkipWithError("SDL's software renderer cannot be made");
    } else {
        SDL_SetTextureBlendMode(pTexture, mode);
        SDL_SetTextureAlphaMod(pTexture, byOpacity);
        int x = 60;
        for (auto _ : state) {
            const SDL_Rect at = {x - nSide / 2, 100 - nSide / 2, nSide, nSide};
            benchmark::DoNotOptimize(SDL_RenderCopy(pRenderer, pTexture, nullptr, &at));
            x = x < 200 ? x + 1 : 60;
        }
        SDL_DestroyTexture(pTexture);
    }
    SDL_FreeSurface(pPicture);
    if (pRenderer != nullptr)
        SDL_DestroyRenderer(pRenderer);
    SDL_FreeSurface(pTarget);
}

void BM_SdlRenderCopyBlend(benchmark::State& state)
{
    DrawSdl(state, SDL_BLENDMODE_BLEND);
}

void BM_SdlRenderCopyAdd(benchmark::State& state)
{
    DrawSdl(state, SDL_BLENDMODE_ADD);
}

void BM_SdlRenderCopyFaded(benchmark::State& state)
{
    DrawSdl(state, SDL_BLENDMODE_BLEND, false);
}

// {side, opacity}
BENCHMARK(BM_OursDrawBlended)->Args({24, 255})->Args({24, 128})->Args({64, 255})->Args({64, 128});
BENCHMARK(BM_SdlRenderCopyBlend)->Args({24, 255})->Args({24, 128})->Args({64, 255})->Args({64, 128});
BENCHMARK(BM_OursDrawAdditive)->Args({24, 255})->Args({24, 128})->Args({64, 255})->Args({64, 128});
BENCHMARK(BM_SdlRenderCopyAdd)->Args({24, 255})->Args({24, 128})->Args({64, 255})->Args({64, 128});
BENCHMARK(BM_OursDrawFaded)->Args({24, 128})->Args({64, 128});
BENCHMARK(BM_SdlRenderCopyFaded)->Args({24, 128})->Args({64, 128});

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int)
{
    std::string line(lpCmdLine);
    const std::string fullScreen = "--full-screen";
    const size_t nFullScreen = line.find(fullScreen);
    if (nFullScreen != std::string::npos)
        line.erase(nFullScreen, fullScreen.size());
    g_bSixteenBits = nFullScreen != std::string::npos;
    CGameObject::SetScreenMode(g_bSixteenBits);
    CGameObject::SetScreenSize(320, 240);
    CGameObject::SetWindowSize(640, 480);
    CGameObject world;
    char szTitle[] = "alpha_bench";
    if (!world.Initialize(hInstance, szTitle)) {
        std::fprintf(stderr, "alpha_bench: the display cannot be opened\n");
        return 1;
    }
    std::vector<std::string> args = test::SplitCommandLine(line.c_str());
    args.insert(args.begin(), "alpha_bench");
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    int argc = int(args.size());
    benchmark::Initialize(&argc, argv.data());
    benchmark::AddCustomContext("display", g_bSixteenBits ? "16-bit 5-6-5 full screen" : "32-bit window");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    world.Uninitialize();
    return 0;
}
