// The object world's costs with the game's six objects and with larger lists:
// one frame pass, appending, removing and finding by name.

#include "CommandLine.h"
#include "quorvelLibrary.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using quorvelLibrary::CGameObject;

namespace {

void (*g_pfnDoAllTasks)() = nullptr;

class CCounter : public CGameObject {
public:
    int m_nRuns = 0;

protected:
    void Exec() override { benchmark::DoNotOptimize(++m_nRuns); }
};

// A list of n objects at spread priorities, each with a name of its own.
class CFilledWorld {
public:
    explicit CFilledWorld(int nObjects) : m_objects(size_t(nObjects))
    {
        for (int i = 0; i < nObjects; ++i) {
            m_names.push_back("object" + std::to_string(i));
            CGameObject::AppendObject(&m_objects[size_t(i)], i * 10, m_names.back().c_str(), false);
        }
    }
    ~CFilledWorld()
    {
        for (CCounter& object : m_objects)
            CGameObject::RemoveObject(&object);
    }

    std::vector<CCounter> m_objects;
    std::vector<std::string> m_names;
};

void BM_FramePass(benchmark::State& state)
{
    CFilledWorld world(int(state.range(0)));
    CGameObject::doTask = true;
    for (auto _ : state)
        g_pfnDoAllTasks();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Appends an object in the middle of the priorities and takes it out again:
// both walk the list to that point.
void BM_AppendAndRemove(benchmark::State& state)
{
    const int nObjects = int(state.range(0));
    CFilledWorld world(nObjects);
    CCounter extra;
    for (auto _ : state) {
        CGameObject::AppendObject(&extra, nObjects * 5, "extra", false);
        CGameObject::RemoveObject(&extra);
    }
}

void BM_FindLast(benchmark::State& state)
{
    const int nObjects = int(state.range(0));
    CFilledWorld world(nObjects);
    const std::string last = world.m_names.back();
    for (auto _ : state)
        benchmark::DoNotOptimize(CGameObject::FindObject(last.c_str()));
}

BENCHMARK(BM_FramePass)->Arg(6)->Arg(100)->Arg(10000);
BENCHMARK(BM_AppendAndRemove)->Arg(6)->Arg(100)->Arg(10000);
BENCHMARK(BM_FindLast)->Arg(6)->Arg(100)->Arg(10000);

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int)
{
    g_pfnDoAllTasks = [] {
        CGameObject world;
        world.DoAllTasks();
    };
    test::CArguments arguments("world_bench", lpCmdLine);
    benchmark::Initialize(arguments.Count(), arguments.Values());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
