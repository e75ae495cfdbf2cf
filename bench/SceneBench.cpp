// What a frame of each of the game's scenes costs, with the game's own
// objects and without the frame limiter's waiting, on the backend the
// environment chooses; and how long the program takes to its first frame.
// The match runs whole, every bout timing out.

#include "MainGame.h"
#include "Ranking.h"
#include "Title.h"
#include "ViewRanking.h"
#include "quorvelLibrary.h"

#include <sys/resource.h>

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

// Runs frames until the scene is gone or nFrames have run; the mean frame in µs.
double MeanFrame(CGameObject& world, void (*pfnPass)(CGameObject&), const char* szScene, int nFrames)
{
    const auto start = Clock::now();
    int nRun = 0;
    while (nRun < nFrames && CGameObject::FindObject(szScene) != nullptr) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        pfnPass(world);
        ++nRun;
    }
    return Microseconds(Clock::now() - start) / nRun;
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
    auto pass = [](CGameObject& w) { w.DoAllTasks(); };
    pass(world);
    const double dFirstFrame = Microseconds(Clock::now() - start);

    // Frames are measured unpaced: what the frame limiter waits is not their cost.
    CGameObject::fps.SetFPS(0);
    const double dTitle = MeanFrame(world, pass, "title", 600);

    CGameObject::RemoveObject(CGameObject::FindObject("title"));
    CGameObject::AppendObject(new CViewRanking, 2000, "viewranking", true);
    const double dView = MeanFrame(world, pass, "viewranking", 600);

    CGameObject::RemoveObject(CGameObject::FindObject("viewranking"));
    CGameObject::AppendObject(new CMainGame, 2000, "maingame", true);
    const double dMatch = MeanFrame(world, pass, "maingame", 100000);

    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    std::printf("backend %s: first frame %.1f ms after WinMain began; mean frame: title %.1f us, ranking view "
                "%.1f us, match (whole, all bouts timed out) %.1f us; peak memory %ld KiB\n",
                std::getenv("QUORVEL_BACKEND") != nullptr ? std::getenv("QUORVEL_BACKEND") : "windowed",
                dFirstFrame / 1000.0, dTitle, dView, dMatch, usage.ru_maxrss);
    world.Uninitialize();
    return 0;
}
