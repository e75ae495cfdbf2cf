// A plain SDL2 program that draws the kind of frame the game draws, as the
// yardstick for the host: a 320 x 240 picture with a few fills and keyed
// 24 x 24 hand sprites cut from the game's own JANKEN.bmp, stretched onto a
// 640 x 480 window surface with SDL_BlitScaled and shown with
// SDL_UpdateWindowSurface. Like the host's windowed backend it keeps SDL off
// its OpenGL path for the window surface, so that both present the same way.
//   sdl_frame <JANKEN.bmp> unpaced <frames>   the mean cost of a frame drawn without waiting
//   sdl_frame <JANKEN.bmp> paced [<frames>]   60 frames a second by SDL_Delay, until the window
//                                             closes or <frames> have run, with the pacing
// Both print how long after the launch the first frame was shown (see
// LaunchTime.h) and the peak memory.

#include "CpuTime.h"
#include "LaunchTime.h"

#include <SDL2/SDL.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const int kFramesPerSecond = 60;

class CFrame {
public:
    ~CFrame()
    {
        SDL_FreeSurface(m_pHands);
        SDL_FreeSurface(m_pPicture);
        if (m_pWindow != nullptr)
            SDL_DestroyWindow(m_pWindow);
        SDL_Quit();
    }

    // The window, the picture in the window's own format, and the hands keyed
    // by their top-left pixel as the game keys them; false with the reason printed.
    bool Open(const char* szBitmap)
    {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            return Fail("SDL_Init");
        m_pWindow = SDL_CreateWindow("SDL FRAME BENCH", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                                     SDL_WINDOW_SHOWN);
        if (m_pWindow == nullptr)
            return Fail("SDL_CreateWindow");
        SDL_Surface* pScreen = SDL_GetWindowSurface(m_pWindow);
        if (pScreen == nullptr)
            return Fail("SDL_GetWindowSurface");
        m_pPicture = SDL_CreateRGBSurfaceWithFormat(0, 320, 240, 32, pScreen->format->format);
        if (m_pPicture == nullptr)
            return Fail("SDL_CreateRGBSurfaceWithFormat");
        SDL_Surface* pLoaded = SDL_LoadBMP(szBitmap);
        if (pLoaded == nullptr)
            return Fail("SDL_LoadBMP");
        m_pHands = SDL_ConvertSurface(pLoaded, m_pPicture->format, 0);
        SDL_FreeSurface(pLoaded);
        if (m_pHands == nullptr)
            return Fail("SDL_ConvertSurface");
        Uint32 nKey = 0;
        std::memcpy(&nKey, m_pHands->pixels, sizeof nKey);
        SDL_SetColorKey(m_pHands, SDL_TRUE, nKey);
        return true;
    }

    // Handles the waiting events; false once the window is closed.
    bool Pump()
    {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT)
                return false;
        }
        return true;
    }

    // Draws frame n and shows it.
    void Draw(int n)
    {
        SDL_FillRect(m_pPicture, nullptr, SDL_MapRGB(m_pPicture->format, 0, 0, 0));
        SDL_Rect band = {0, 36, 320, 40};
        SDL_FillRect(m_pPicture, &band, SDL_MapRGB(m_pPicture->format, 40, 40, 120));
        SDL_Rect moving = {n % 296, 200, 24, 24};
        SDL_FillRect(m_pPicture, &moving, SDL_MapRGB(m_pPicture->format, 200, 200, 255));
        for (int i = 0; i < 6; ++i) {
            SDL_Rect hand = {24 * ((n / 30 + i) % 3), 0, 24, 24};
            SDL_Rect at = {20 + 48 * i, 100 + (i % 2) * 30, 24, 24};
            SDL_BlitSurface(m_pHands, &hand, m_pPicture, &at);
        }
        SDL_BlitScaled(m_pPicture, nullptr, SDL_GetWindowSurface(m_pWindow), nullptr);
        SDL_UpdateWindowSurface(m_pWindow);
    }

private:
    bool Fail(const char* szCall)
    {
        std::fprintf(stderr, "sdl_frame: %s failed: %s\n", szCall, SDL_GetError());
        return false;
    }

    SDL_Window* m_pWindow = nullptr;
    SDL_Surface* m_pPicture = nullptr;
    SDL_Surface* m_pHands = nullptr;
};

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Frames drawn one after the other without waiting: the mean in µs, the first frame left out.
void RunUnpaced(CFrame& frame, int nFrames)
{
    const auto start = Clock::now();
    int nRun = 0;
    while (nRun < nFrames && frame.Pump())
        frame.Draw(++nRun);
    std::printf("unpaced: %d frames, mean frame %.1f us\n", nRun, 1000.0 * Milliseconds(Clock::now() - start) / nRun);
}

// Frames at 60 a second as a plain SDL program paces them: SDL_Delay up to
// each frame's deadline on the performance counter, a late frame restarting
// the schedule. The intervals are between the ends of the waits.
void RunPaced(CFrame& frame, int nFrames)
{
    const Uint64 nFrequency = SDL_GetPerformanceFrequency();
    Uint64 nScheduleStart = SDL_GetPerformanceCounter();
    Uint64 nScheduled = 0;
    std::vector<double> intervals;
    const double dCpuStart = bench::CpuSeconds();
    const auto start = Clock::now();
    auto previous = start;
    int nRun = 0;
    while ((nFrames == 0 || nRun < nFrames) && frame.Pump()) {
        frame.Draw(++nRun);
        ++nScheduled;
        const Uint64 nDeadline = nScheduleStart + nScheduled * nFrequency / kFramesPerSecond;
        const Uint64 nNow = SDL_GetPerformanceCounter();
        if (nNow < nDeadline) {
            SDL_Delay(Uint32((nDeadline - nNow) * 1000 / nFrequency));
        } else {
            nScheduleStart = nNow;
            nScheduled = 0;
        }
        const auto now = Clock::now();
        intervals.push_back(Milliseconds(now - previous));
        previous = now;
    }
    const double dWall = Milliseconds(previous - start) / 1000.0;
    const double dCpu = bench::CpuSeconds() - dCpuStart;
    if (intervals.empty())
        return;
    // The first interval began with the schedule, not with a frame.
    intervals.erase(intervals.begin());
    const size_t nIntervals = intervals.size();
    if (nIntervals == 0)
        return;
    double dSum = 0;
    for (double d : intervals)
        dSum += d;
    const double dMean = dSum / double(nIntervals);
    double dSquares = 0;
    for (double d : intervals)
        dSquares += (d - dMean) * (d - dMean);
    const auto range = std::minmax_element(intervals.begin(), intervals.end());
    std::printf("pacing over %zu frames at 60 fps: mean %.3f ms, sd %.3f ms, min %.3f ms, max %.3f ms, "
                "cpu %.1f %% of one core\n",
                nIntervals, dMean, std::sqrt(dSquares / double(nIntervals)), *range.first, *range.second,
                100.0 * dCpu / dWall);
}

}  // namespace

int main(int argc, char** argv)
{
    const bool bUnpaced = argc == 4 && std::strcmp(argv[2], "unpaced") == 0;
    const bool bPaced = (argc == 3 || argc == 4) && std::strcmp(argv[2], "paced") == 0;
    if (!bUnpaced && !bPaced) {
        std::fprintf(stderr, "usage: sdl_frame <JANKEN.bmp> unpaced <frames> | paced [<frames>]\n");
        return 2;
    }
    const int nFrames = argc == 4 ? std::atoi(argv[3]) : 0;
    if (argc == 4 && nFrames <= 0) {
        std::fprintf(stderr, "sdl_frame: '%s' is not a number of frames\n", argv[3]);
        return 2;
    }

    const auto start = Clock::now();
    CFrame frame;
    if (!frame.Open(argv[1]))
        return 1;
    frame.Pump();
    frame.Draw(0);
    const double dFirstFrame = Milliseconds(Clock::now() - start);
    const double dSinceLaunch = bench::MillisecondsSinceLaunch();

    if (bUnpaced)
        RunUnpaced(frame, nFrames);
    else
        RunPaced(frame, nFrames);

    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    std::printf("first frame %.1f ms after main began; peak memory %ld KiB\n", dFirstFrame, usage.ru_maxrss);
    if (dSinceLaunch >= 0)
        std::printf("first frame %.1f ms after the launch\n", dSinceLaunch);
    return 0;
}
