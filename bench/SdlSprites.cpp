// The sprite benchmark of bench/SpriteBench.cpp in plain SDL2, as its
// yardstick: 24 x 24 hands cut from the game's JANKEN.bmp, keyed by their
// top-left pixel, moved and bounced on a 320 x 240 surface and drawn with
// SDL_BlitSurface, which SDL_BlitScaled stretches onto the 640 x 480 window
// surface and SDL_UpdateWindowSurface shows. Headless is SDL's dummy driver.
//   sdl_sprites <JANKEN.bmp> [<sprites> [<frames>]]   10,000 and 300 unless given
// Prints the same figures as sprite_bench.

#include "CpuTime.h"
#include "LaunchTime.h"
#include "SdlWindowScreen.h"
#include "SpriteCapacity.h"
#include "SpriteSequence.h"

#include <SDL2/SDL.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using bench::CSdlWindowScreen;

namespace {

using Clock = std::chrono::steady_clock;

const int kScreenWidth = 320;
const int kScreenHeight = 240;
const int kSide = 24;

struct SSprite {
    float fX, fY, fDx, fDy;
    int nFrame;
};

struct SFrameCost {
    double dWallUs;
    double dCpuUs;
};

class CScene {
public:
    bool Open(const char* szBitmap) { return m_screen.Open("SDL SPRITE BENCH", szBitmap); }

    void Resize(size_t nSprites)
    {
        while (m_sprites.size() > nSprites)
            m_sprites.pop_back();
        while (m_sprites.size() < nSprites) {
            SSprite sprite;
            sprite.nFrame = int(m_sprites.size() % 3);
            sprite.fX = m_sequence.Next(float(kScreenWidth - kSide));
            sprite.fY = m_sequence.Next(float(kScreenHeight - kSide));
            sprite.fDx = 0.5f + m_sequence.Next(2.0f);
            sprite.fDy = 0.5f + m_sequence.Next(2.0f);
            m_sprites.push_back(sprite);
        }
    }

    void Frame()
    {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        for (SSprite& sprite : m_sprites) {
            sprite.fX += sprite.fDx;
            sprite.fY += sprite.fDy;
            if (sprite.fX < 0 || sprite.fX > float(kScreenWidth - kSide))
                sprite.fDx = -sprite.fDx;
            if (sprite.fY < 0 || sprite.fY > float(kScreenHeight - kSide))
                sprite.fDy = -sprite.fDy;
            SDL_Rect hand = {kSide * sprite.nFrame, 0, kSide, kSide};
            SDL_Rect at = {int(sprite.fX), int(sprite.fY), kSide, kSide};
            SDL_BlitSurface(m_screen.Hands(), &hand, m_screen.Picture(), &at);
        }
        m_screen.Show();
        SDL_FillRect(m_screen.Picture(), nullptr, SDL_MapRGB(m_screen.Picture()->format, 0, 0, 0));
    }

    SFrameCost Frames(int n)
    {
        const double dCpuStart = bench::CpuSeconds();
        const auto start = Clock::now();
        for (int i = 0; i < n; ++i)
            Frame();
        const double dWall = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        return SFrameCost{dWall / n, 1e6 * (bench::CpuSeconds() - dCpuStart) / n};
    }

private:
    CSdlWindowScreen m_screen{"sdl_sprites"};
    bench::CSpriteSequence m_sequence;
    std::vector<SSprite> m_sprites;
};

}  // namespace

int main(int argc, char** argv)
{
    const auto start = Clock::now();
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: sdl_sprites <JANKEN.bmp> [<sprites> [<frames>]]\n");
        return 2;
    }
    const int nSprites = argc > 2 ? std::atoi(argv[2]) : 10000;
    const int nFrames = argc > 3 ? std::atoi(argv[3]) : 300;
    if (nSprites <= 0 || nFrames <= 0) {
        std::fprintf(stderr, "sdl_sprites: the sprites and the frames must be positive numbers\n");
        return 2;
    }
    CScene scene;
    if (!scene.Open(argv[1]))
        return 1;
    scene.Resize(size_t(nSprites));
    scene.Frames(1);
    const double dFirstFrame = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const double dSinceLaunch = bench::MillisecondsSinceLaunch();

    const SFrameCost cost = scene.Frames(nFrames);
    std::printf("%d sprites: mean frame %.1f us wall, %.1f us cpu; per sprite %.1f ns wall, %.1f ns cpu\n", nSprites,
                cost.dWallUs, cost.dCpuUs, 1000.0 * cost.dWallUs / nSprites, 1000.0 * cost.dCpuUs / nSprites);
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    std::printf("first frame %.1f ms after main began; peak memory %ld KiB\n", dFirstFrame, usage.ru_maxrss);
    if (dSinceLaunch >= 0)
        std::printf("first frame %.1f ms after the launch\n", dSinceLaunch);

    const size_t nFits = bench::LargestSpriteCountAt60Fps([&scene](size_t n) {
        scene.Resize(n);
        return scene.Frames(30).dWallUs;
    });
    std::printf("largest at 60 fps: %zu sprites\n", nFits);
    return 0;
}
