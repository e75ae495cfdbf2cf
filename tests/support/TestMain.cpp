// The test programs are programs of the library: their WinMain, like the
// game's, is the friend that drives the world.

#include "CommandLine.h"
#include "World.h"

#include <gtest/gtest.h>

namespace test {
WorldDoors g_world;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int)
{
    test::g_world.pfnDoAllTasks = [] {
        quorvelLibrary::CGameObject world;
        world.DoAllTasks();
    };

    std::vector<std::string> args = test::SplitCommandLine(lpCmdLine);
    args.insert(args.begin(), "test");
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    int argc = int(args.size());
    testing::InitGoogleTest(&argc, argv.data());
    return RUN_ALL_TESTS();
}
