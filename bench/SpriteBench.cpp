// The sprite benchmark 2D frameworks are compared by: sprites of 24 x 24 pixels
// with a colour key, each its own listed object whose Exec moves it, bounces
// it off the edges of the 320 x 240 screen and draws it; the frame tail shows
// the screen 2x in a 640 x 480 window. Frames run unpaced, on the backend the
// environment chooses. bench/SdlSprites.cpp does the same work in plain SDL2.
//   sprite_bench [<sprites> [<frames>]]   10,000 and 300 unless given
// Prints the mean frame of that many sprites (wall and processor time), the
// largest number of sprites whose frame still fits in 1/60 s, how long after
// the launch the first frame was shown (LaunchTime.h) and the peak memory.

#include "CpuTime.h"
#include "LaunchTime.h"
#include "SpriteCapacity.h"
#include "SpriteSequence.h"
#include "quorvelLibrary.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using quorvelLibrary::CGameObject;
using Clock = std::chrono::steady_clock;

namespace {

const int kScreenWidth = 320;
const int kScreenHeight = 240;
const int kSide = 24;

class CBouncer : public CGameObject {
public:
    CBouncer(quorvelLibrary::CSurface* pHands, int nFrame, bench::CSpriteSequence& sequence) : m_sprite(pHands)
    {
        m_sprite.SetSpriteSize(kSide, kSide);
        m_sprite.SetFrame(nFrame);
        m_fX = sequence.Next(float(kScreenWidth - kSide));
        m_fY = sequence.Next(float(kScreenHeight - kSide));
        m_fDx = 0.5f + sequence.Next(2.0f);
        m_fDy = 0.5f + sequence.Next(2.0f);
    }

protected:
    void Exec() override
    {
        m_fX += m_fDx;
        m_fY += m_fDy;
        if (m_fX < 0 || m_fX > float(kScreenWidth - kSide))
            m_fDx = -m_fDx;
        if (m_fY < 0 || m_fY > float(kScreenHeight - kSide))
            m_fDy = -m_fDy;
        m_sprite.Draw(m_fX, m_fY, true);
    }

private:
    quorvelLibrary::CSprite m_sprite;
    float m_fX;
    float m_fY;
    float m_fDx;
    float m_fDy;
};

// The listed sprites; their number grows and shrinks at the end of the list.
class CFlock {
public:
    explicit CFlock(quorvelLibrary::CSurface* pHands) : m_pHands(pHands) {}
    ~CFlock() { Resize(0); }

    void Resize(size_t nSprites)
    {
        while (m_sprites.size() > nSprites) {
            CGameObject::RemoveObject(m_sprites.back());
            m_sprites.pop_back();
        }
        while (m_sprites.size() < nSprites) {
            m_sprites.push_back(new CBouncer(m_pHands, int(m_sprites.size() % 3), m_sequence));
            CGameObject::AppendObject(m_sprites.back(), 1000, true);
        }
    }

private:
    quorvelLibrary::CSurface* m_pHands;
    bench::CSpriteSequence m_sequence;
    std::vector<CBouncer*> m_sprites;
};

struct SFrameCost {
    double dWallUs;
    double dCpuUs;
};

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow)
{
    const auto start = Clock::now();
    int nSprites = 10000;
    int nFrames = 300;
    if (lpCmdLine != nullptr && lpCmdLine[0] != '\0' && std::sscanf(lpCmdLine, "%d %d", &nSprites, &nFrames) < 1) {
        std::fprintf(stderr, "usage: sprite_bench [<sprites> [<frames>]]\n");
        return 2;
    }
    if (nSprites <= 0 || nFrames <= 0) {
        std::fprintf(stderr, "sprite_bench: the sprites and the frames must be positive\n");
        return 2;
    }

    CGameObject world;
    CGameObject::SetScreenMode(false);
    CGameObject::SetScreenSize(kScreenWidth, kScreenHeight);
    CGameObject::SetWindowSize(2 * kScreenWidth, 2 * kScreenHeight);
    char szTitle[] = "QUORVEL SPRITE BENCH";
    if (!world.Initialize(hInstance, szTitle)) {
        world.Uninitialize();
        std::fprintf(stderr, "sprite_bench: Initialize failed\n");
        return 1;
    }
    CGameObject::AppendObject(new quorvelLibrary::CTaskHead, 0, true);
    CGameObject::AppendObject(new quorvelLibrary::CTaskTail, 0x7fffffff, true);
    {
        quorvelLibrary::CSurface hands("JANKEN");
        CFlock flock(&hands);
        flock.Resize(size_t(nSprites));
        ShowWindow(CGameObject::m_hWnd, nCmdShow);
        // The frames are measured unpaced: what the frame limiter waits is not their cost.
        CGameObject::fps.SetFPS(0);
        auto frames = [&world](int n) {
            const double dCpuStart = bench::CpuSeconds();
            const auto frameStart = Clock::now();
            for (int i = 0; i < n; ++i) {
                MSG msg;
                while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                    DispatchMessageA(&msg);
                world.DoAllTasks();
            }
            const double dWall = std::chrono::duration<double, std::micro>(Clock::now() - frameStart).count();
            return SFrameCost{dWall / n, 1e6 * (bench::CpuSeconds() - dCpuStart) / n};
        };
        frames(1);
        const double dFirstFrame = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const double dSinceLaunch = bench::MillisecondsSinceLaunch();

        const SFrameCost cost = frames(nFrames);
        std::printf("%d sprites: mean frame %.1f us wall, %.1f us cpu; per sprite %.1f ns wall, %.1f ns cpu\n",
                    nSprites, cost.dWallUs, cost.dCpuUs, 1000.0 * cost.dWallUs / nSprites,
                    1000.0 * cost.dCpuUs / nSprites);
        rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        std::printf("first frame %.1f ms after WinMain began; peak memory %ld KiB\n", dFirstFrame, usage.ru_maxrss);
        if (dSinceLaunch >= 0)
            std::printf("first frame %.1f ms after the launch\n", dSinceLaunch);

        const size_t nFits = bench::LargestSpriteCountAt60Fps([&flock, &frames](size_t n) {
            flock.Resize(n);
            return frames(30).dWallUs;
        });
        std::printf("largest at 60 fps: %zu sprites\n", nFits);
    }
    world.Uninitialize();
    return 0;
}
