// What a frame's end costs: the present that stretches the 320 x 240 virtual
// screen onto a 640 x 480 window, or with --full-screen onto a 16-bit
// full-screen mode, and the clear. Run on the backend the environment
// chooses: headless, or windowed on a real (or Xvfb) display, where the host
// may show the window larger (DisplayScales.sh).

#include "CommandLine.h"
#include "quorvelLibrary.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

using quorvelLibrary::CGameObject;

namespace {

struct CBuffers : CGameObject {
    static IDirectDrawSurface7* Primary() { return m_pPS; }
    static IDirectDrawSurface7* BackBuffer() { return m_pBB; }
};

void BM_PresentStretched(benchmark::State& state)
{
    RECT rcSource = CGameObject::GetScreenSize();
    POINT origin = {0, 0};
    ClientToScreen(CGameObject::GetHWnd(), &origin);
    RECT rcWindow = {origin.x, origin.y, origin.x + 640, origin.y + 480};
    // A full-screen mode is the window's size: the stretch covers the whole primary surface.
    RECT* pTarget = CGameObject::isFullScreen() ? nullptr : &rcWindow;
    DDBLTFX effects;
    std::memset(&effects, 0, sizeof effects);
    effects.dwSize = sizeof effects;
    effects.dwDDFX = DDBLTFX_NOTEARING;
    for (auto _ : state)
        CBuffers::Primary()->Blt(pTarget, CBuffers::BackBuffer(), &rcSource, DDBLT_WAIT | DDBLT_DDFX, &effects);
}

// The same with a picture that changes every frame, so that every row of the
// window is shown anew.
void BM_PresentChanging(benchmark::State& state)
{
    RECT rcSource = CGameObject::GetScreenSize();
    POINT origin = {0, 0};
    ClientToScreen(CGameObject::GetHWnd(), &origin);
    RECT rcWindow = {origin.x, origin.y, origin.x + 640, origin.y + 480};
    RECT* pTarget = CGameObject::isFullScreen() ? nullptr : &rcWindow;
    DDBLTFX effects;
    std::memset(&effects, 0, sizeof effects);
    effects.dwSize = sizeof effects;
    effects.dwDDFX = DDBLTFX_NOTEARING;
    DDBLTFX fill;
    std::memset(&fill, 0, sizeof fill);
    fill.dwSize = sizeof fill;
    for (auto _ : state) {
        fill.dwFillColor = (fill.dwFillColor + 0x010101) & 0xFFFF;
        CBuffers::BackBuffer()->Blt(nullptr, nullptr, nullptr, DDBLT_WAIT | DDBLT_COLORFILL, &fill);
        CBuffers::Primary()->Blt(pTarget, CBuffers::BackBuffer(), &rcSource, DDBLT_WAIT | DDBLT_DDFX, &effects);
    }
}

void BM_ClearVirtualScreen(benchmark::State& state)
{
    DDBLTFX fill;
    std::memset(&fill, 0, sizeof fill);
    fill.dwSize = sizeof fill;
    for (auto _ : state)
        CBuffers::BackBuffer()->Blt(nullptr, nullptr, nullptr, DDBLT_WAIT | DDBLT_COLORFILL, &fill);
}

// The processor time of every thread: a renderer may draw on threads of its own.
BENCHMARK(BM_PresentStretched)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(BM_PresentChanging)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ClearVirtualScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow)
{
    std::string line(lpCmdLine);
    const std::string fullScreen = "--full-screen";
    const size_t nFullScreen = line.find(fullScreen);
    if (nFullScreen != std::string::npos)
        line.erase(nFullScreen, fullScreen.size());
    CGameObject world;
    CGameObject::SetScreenMode(nFullScreen != std::string::npos);
    CGameObject::SetScreenSize(320, 240);
    CGameObject::SetWindowSize(640, 480);
    char szTitle[] = "QUORVEL DISPLAY BENCH";
    if (!world.Initialize(hInstance, szTitle)) {
        world.Uninitialize();
        return 1;
    }
    ShowWindow(CGameObject::m_hWnd, nCmdShow);

    test::CArguments arguments("display_bench", line.c_str());
    benchmark::Initialize(arguments.Count(), arguments.Values());
    benchmark::AddCustomContext("backend",
                                std::getenv("QUORVEL_BACKEND") ? std::getenv("QUORVEL_BACKEND") : "windowed");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    world.Uninitialize();
    return 0;
}
