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
    using quorvelLibrary::CGameObject;
    test::g_world.pfnDoAllTasks = [] {
        CGameObject world;
        world.DoAllTasks();
    };
    test::g_world.pfnInitialize = [](HINSTANCE hInstance, char* szTitle) {
        CGameObject world;
        return world.Initialize(hInstance, szTitle);
    };
    test::g_world.pfnUninitialize = [] {
        CGameObject world;
        world.Uninitialize();
    };
    test::g_world.pfnGetWindow = [] { return CGameObject::m_hWnd; };
    // The objects are gone: the entries are taken out, through the list's own
    // removal so that its indexes go with them, without deleting anything again.
    test::g_world.pfnDropEntries = [] {
        for (ListData& entry : CGameObject::objectlist)
            entry.bAutoDelete = false;
        while (!CGameObject::objectlist.empty())
            CGameObject::RemoveObject(CGameObject::objectlist.front().pObject);
    };

    test::CArguments arguments("test", lpCmdLine);
    testing::InitGoogleTest(arguments.Count(), arguments.Values());
    return RUN_ALL_TESTS();
}
