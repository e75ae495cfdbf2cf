#pragma once
// The private frame pass and start-up of the world, reached the way a program
// reaches them: WinMain, the friend of CGameObject, hands out these doors when
// the test program starts.

#include "quorvelLibrary.h"

#include <string>
#include <vector>

namespace test {

struct WorldDoors {
    void (*pfnDoAllTasks)() = nullptr;
    bool (*pfnInitialize)(HINSTANCE hInstance, char* szTitle) = nullptr;
    void (*pfnUninitialize)() = nullptr;
    HWND (*pfnGetWindow)() = nullptr;
    // After Uninitialize the list still holds the entries of deleted objects;
    // a test program that goes on drops them without touching the objects.
    void (*pfnDropEntries)() = nullptr;
};

// Filled by the test program's WinMain before any test runs.
extern WorldDoors g_world;

inline void RunPass()
{
    g_world.pfnDoAllTasks();
}

inline bool Initialize(const char* szTitle)
{
    std::string title(szTitle);
    return g_world.pfnInitialize(GetModuleHandleA(nullptr), &title[0]);
}

// Uninitialize, then the list emptied for the next test.
inline void Uninitialize()
{
    g_world.pfnUninitialize();
    g_world.pfnDropEntries();
}

inline HWND MainWindow()
{
    return g_world.pfnGetWindow();
}

// The game's display (windowed, 320 x 240 on 640 x 480) initialized and shown,
// under a window class named after the prefix and the running test, since a
// program registers each class only once; false when Initialize fails.
bool OpenGameDisplay(const std::string& prefix);

// A plain hidden window of a class of its own name, for tests that need one
// without the world's Initialize; null when it cannot be made.
HWND CreatePlainWindow(const std::string& name);

// Handles every waiting message as the program's loop does; true when the
// quit message came, and then its exit code is in *pExitCode.
bool HandleMessages(int* pExitCode = nullptr);

// One turn of a program's loop when the queue has run dry: the messages,
// then a frame pass.
void RunFrame();

// Removes every listed entry, deleting what the list owns: a clean world for
// the next test.
void ClearWorld();

}  // namespace test
