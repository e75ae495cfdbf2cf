// A plain SDL2 program that draws the kind of frame the game draws, as the
// yardstick for the host: a 320 x 240 picture with a few fills and keyed
// 24 x 24 hand sprites cut from the game's own JANKEN.bmp, stretched onto a
// 640 x 480 window surface with SDL_BlitScaled and shown with
// SDL_UpdateWindowSurface. Like the host's windowed backend it keeps SDL off
// its OpenGL path for the window surface, so that both present the same way.
//   sdl_frame <JANKEN.bmp> unpaced <frames> [<how>...]   the mean cost of a frame drawn without waiting
//   sdl_frame <JANKEN.bmp> paced [<frames>] [<how>...]   60 frames a second by SDL_Delay, until the
//                                             window closes or <frames> have run, with the pacing
// where <how> shows the picture larger, as the host does for the player:
//   --scale <n>     a window n times 640 x 480
//   --full-screen   full screen over the desktop, the picture at the largest
//                   whole multiple that fits, centred on black
//   --renderer      through SDL's renderer (SDL_RENDER_DRIVER chooses which)
//                   with a streaming texture, scaled nearest-pixel by it,
//                   instead of SDL_BlitScaled into the window surface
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
        SDL_FreeSurface(m_pShown);
        if (m_pTexture != nullptr)
            SDL_DestroyTexture(m_pTexture);
        if (m_pRenderer != nullptr)
            SDL_DestroyRenderer(m_pRenderer);
        if (m_pWindow != nullptr)
            SDL_DestroyWindow(m_pWindow);
        SDL_Quit();
    }

    // The window, the picture in the window's own format, and the hands keyed
    // by their top-left pixel as the game keys them; false with the reason printed.
    bool Open(const char* szBitmap, int nScale, bool bFullScreen, bool bRenderer)
    {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            return Fail("SDL_Init");
        m_pWindow = SDL_CreateWindow("SDL FRAME BENCH", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * nScale,
                                     480 * nScale,
                                     SDL_WINDOW_SHOWN | (bFullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
        if (m_pWindow == nullptr)
            return Fail("SDL_CreateWindow");
        Uint32 nFormat = SDL_PIXELFORMAT_RGB888;
        if (bRenderer) {
            m_pRenderer = SDL_CreateRenderer(m_pWindow, -1, 0);
            if (m_pRenderer == nullptr)
                return Fail("SDL_CreateRenderer");
            m_pTexture = SDL_CreateTexture(m_pRenderer, nFormat, SDL_TEXTUREACCESS_STREAMING, 640, 480);
            if (m_pTexture == nullptr)
                return Fail("SDL_CreateTexture");
            SDL_RendererInfo info;
            SDL_GetRendererInfo(m_pRenderer, &info);
            std::printf("renderer: %s\n", info.name);
        } else {
            SDL_Surface* pScreen = SDL_GetWindowSurface(m_pWindow);
            if (pScreen == nullptr)
                return Fail("SDL_GetWindowSurface");
            nFormat = pScreen->format->format;
        }
        m_pPicture = SDL_CreateRGBSurfaceWithFormat(0, 320, 240, 32, nFormat);
        m_pShown = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, nFormat);
        if (m_pShown == nullptr)
            return Fail("SDL_CreateRGBSurfaceWithFormat");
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
        // The game's 640 x 480 window, then that shown at the window's size.
        SDL_BlitScaled(m_pPicture, nullptr, m_pShown, nullptr);
        int nWidth = 0;
        int nHeight = 0;
        SDL_GetWindowSize(m_pWindow, &nWidth, &nHeight);
        const int nScale = std::max(1, std::min(nWidth / 640, nHeight / 480));
        SDL_Rect place = {(nWidth - 640 * nScale) / 2, (nHeight - 480 * nScale) / 2, 640 * nScale, 480 * nScale};
        if (m_pRenderer != nullptr) {
            SDL_UpdateTexture(m_pTexture, nullptr, m_pShown->pixels, m_pShown->pitch);
            SDL_SetRenderDrawColor(m_pRenderer, 0, 0, 0, 255);
            SDL_RenderClear(m_pRenderer);
            SDL_RenderCopy(m_pRenderer, m_pTexture, nullptr, &place);
            SDL_RenderPresent(m_pRenderer);
            return;
        }
        SDL_Surface* pWindow = SDL_GetWindowSurface(m_pWindow);
        if (pWindow != m_pCleared || n == 0) {
            SDL_FillRect(pWindow, nullptr, 0);
            m_pCleared = pWindow;
        }
        SDL_BlitScaled(m_pShown, nullptr, pWindow, &place);
        SDL_UpdateWindowSurface(m_pWindow);
    }

private:
    bool Fail(const char* szCall)
    {
        std::fprintf(stderr, "sdl_frame: %s failed: %s\n", szCall, SDL_GetError());
        return false;
    }

    SDL_Window* m_pWindow = nullptr;
    SDL_Renderer* m_pRenderer = nullptr;
    SDL_Texture* m_pTexture = nullptr;
    SDL_Surface* m_pCleared = nullptr;
    SDL_Surface* m_pShown = nullptr;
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
    const double dCpuStart = bench::CpuSeconds();
    const auto start = Clock::now();
    int nRun = 0;
    while (nRun < nFrames && frame.Pump())
        frame.Draw(++nRun);
    std::printf("unpaced: %d frames, mean frame %.1f us, cpu %.1f us a frame\n", nRun,
                1000.0 * Milliseconds(Clock::now() - start) / nRun, 1e6 * (bench::CpuSeconds() - dCpuStart) / nRun);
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
    // The picture, the mode, its count of frames, then the ways of showing it larger.
    int nScale = 1;
    bool bFullScreen = false;
    bool bRenderer = false;
    std::vector<const char*> words;
    bool bKnown = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--full-screen") == 0)
            bFullScreen = true;
        else if (std::strcmp(argv[i], "--renderer") == 0)
            bRenderer = true;
        else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc)
            nScale = std::atoi(argv[++i]);
        else if (std::strncmp(argv[i], "--", 2) == 0)
            bKnown = false;
        else
            words.push_back(argv[i]);
    }
    const size_t nWords = words.size();
    const bool bUnpaced = bKnown && nWords == 3 && std::strcmp(words[1], "unpaced") == 0;
    const bool bPaced = bKnown && (nWords == 2 || nWords == 3) && std::strcmp(words[1], "paced") == 0;
    if ((!bUnpaced && !bPaced) || nScale < 1 || nScale > 8) {
        std::fprintf(stderr, "usage: sdl_frame <JANKEN.bmp> unpaced <frames> | paced [<frames>] "
                             "[--scale <1 to 8>] [--full-screen] [--renderer]\n");
        return 2;
    }
    const int nFrames = nWords == 3 ? std::atoi(words[2]) : 0;
    if (nWords == 3 && nFrames <= 0) {
        std::fprintf(stderr, "sdl_frame: '%s' is not a number of frames\n", words[2]);
        return 2;
    }

    const auto start = Clock::now();
    CFrame frame;
    if (!frame.Open(words[0], nScale, bFullScreen, bRenderer))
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
