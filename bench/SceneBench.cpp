// What a frame of each of the game's scenes costs, with the game's own
// objects and without the frame limiter's waiting, on the backend the
// environment chooses; and how long the program takes to its first frame.
// The match runs whole, every bout timing out. The same program is built for
// Windows and run under Wine, where the allocations are not counted: its C
// library's allocator has no hook to count them by.

#if !defined(_WIN32)
#include "AllocationCounter.h"
#endif
#include "LaunchTime.h"
#include "MainGame.h"
#include "Ranking.h"
#include "Title.h"
#include "ViewRanking.h"
#include "quorvelLibrary.h"

#if defined(_WIN32)
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>

using quorvelLibrary::CGameObject;
using Clock = std::chrono::steady_clock;

namespace {

double Microseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::micro>(duration).count();
}

struct SSceneFigures {
    double m_dMeanFrame = 0;
    // Of the frames after the scene settled in: those that allocated, and how many.
    int m_nFramesCounted = 0;
    int m_nFramesAllocating = 0;
};

// Runs frames until the scene is gone or nFrames have run: the mean frame in
// µs, and the heap allocations of a frame once the scene has settled in.
SSceneFigures RunScene(CGameObject& world, void (*pfnPass)(CGameObject&), const char* szScene, int nFrames)
{
    const int kSettling = 10;
    const auto start = Clock::now();
    int nRun = 0;
    SSceneFigures figures;
    while (nRun < nFrames && CGameObject::FindObject(szScene) != nullptr) {
#if !defined(_WIN32)
        const uint64_t nAllocations = bench::CountAllocations();
#endif
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        pfnPass(world);
        ++nRun;
        // The frame that ends the scene makes the next one: it is not of this one.
        if (nRun > kSettling && CGameObject::FindObject(szScene) != nullptr) {
            ++figures.m_nFramesCounted;
#if !defined(_WIN32)
            figures.m_nFramesAllocating += bench::CountAllocations() != nAllocations ? 1 : 0;
#endif
        }
    }
    figures.m_dMeanFrame = Microseconds(Clock::now() - start) / nRun;
    return figures;
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow)
{
    const auto start = Clock::now();
    CGameObject world;
    CGameObject::SetScreenMode(false);
    CGameObject::SetScreenSize(320, 240);
    CGameObject::SetWindowSize(640, 480);
    char szTitle[] = "VANDREL SCENE BENCH";
    if (!world.Initialize(hInstance, szTitle)) {
        world.Uninitialize();
        return 1;
    }
    CGameObject::AppendObject(new quorvelLibrary::CTaskHead, 0, true);
    CGameObject::AppendObject(new quorvelLibrary::CTaskTail, 0x7fffffff, true);
    CGameObject::AppendObject(new quorvelLibrary::CInput, -1, "input", true);
    CGameObject::AppendObject(new CTitle, 1000, "title", true);
    CGameObject::AppendObject(new CRanking, 2000, "ranking", true);
    ShowWindow(CGameObject::m_hWnd, nCmdShow);
    // The pass is private, and WinMain is the friend that may hand it out.
    auto pass = [](CGameObject& w) { w.DoAllTasks(); };
    pass(world);
    const double dFirstFrame = Microseconds(Clock::now() - start);
    const double dSinceLaunch = bench::MillisecondsSinceLaunch();

    // Frames are measured unpaced: what the frame limiter waits is not their cost.
    CGameObject::fps.SetFPS(0);
    const SSceneFigures title = RunScene(world, pass, "title", 600);

    CGameObject::RemoveObject(CGameObject::FindObject("title"));
    CGameObject::AppendObject(new CViewRanking, 2000, "viewranking", true);
    const SSceneFigures view = RunScene(world, pass, "viewranking", 600);

    CGameObject::RemoveObject(CGameObject::FindObject("viewranking"));
    CGameObject::AppendObject(new CMainGame, 2000, "maingame", true);
    const SSceneFigures match = RunScene(world, pass, "maingame", 100000);

#if defined(_WIN32)
    PROCESS_MEMORY_COUNTERS memory;
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    std::printf("backend Windows: first frame %.1f ms after WinMain began; mean frame: title %.1f us, ranking view "
                "%.1f us, match (whole, all bouts timed out) %.1f us; frames that allocated: not counted; "
                "peak memory %ld KiB\n",
                dFirstFrame / 1000.0, title.m_dMeanFrame, view.m_dMeanFrame, match.m_dMeanFrame,
                long(memory.PeakWorkingSetSize / 1024));
#else
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    std::printf("backend %s: first frame %.1f ms after WinMain began; mean frame: title %.1f us, ranking view "
                "%.1f us, match (whole, all bouts timed out) %.1f us; frames that allocated: title %d of %d, "
                "ranking view %d of %d, match %d of %d; peak memory %ld KiB\n",
                std::getenv("QUORVEL_BACKEND") != nullptr ? std::getenv("QUORVEL_BACKEND") : "windowed",
                dFirstFrame / 1000.0, title.m_dMeanFrame, view.m_dMeanFrame, match.m_dMeanFrame,
                title.m_nFramesAllocating, title.m_nFramesCounted, view.m_nFramesAllocating, view.m_nFramesCounted,
                match.m_nFramesAllocating, match.m_nFramesCounted, usage.ru_maxrss);
#endif
    if (dSinceLaunch >= 0)
        std::printf("first frame %.1f ms after the launch\n", dSinceLaunch);
    world.Uninitialize();
    return 0;
}
