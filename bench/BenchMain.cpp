#include "BenchMain.h"

#include "CommandLine.h"
#include "quorvelLibrary.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

using quorvelLibrary::CGameObject;

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int)
{
    CGameObject::SetScreenMode(false);
    CGameObject::SetScreenSize(320, 240);
    CGameObject::SetWindowSize(640, 480);
    CGameObject world;
    std::string title = bench::kProgramName;
    if (!world.Initialize(hInstance, &title[0])) {
        std::fprintf(stderr, "%s: the display cannot be opened\n", bench::kProgramName);
        return 1;
    }
    std::vector<std::string> args = test::SplitCommandLine(lpCmdLine);
    args.insert(args.begin(), bench::kProgramName);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    int argc = int(args.size());
    benchmark::Initialize(&argc, argv.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    world.Uninitialize();
    return 0;
}
