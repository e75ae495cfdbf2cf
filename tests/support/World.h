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
};

// Filled by the test program's WinMain before any test runs.
extern WorldDoors g_world;

inline void RunPass()
{
    g_world.pfnDoAllTasks();
}

// Removes every listed entry, deleting what the list owns: a clean world for
// the next test.
void ClearWorld();

}  // namespace test
