// The object world's costs with the game's six objects and with larger lists:
// one frame pass, appending, removing and finding by name, filling a list
// in ascending and in random order, and emptying it in random order.

#include "CommandLine.h"
#include "quorvelLibrary.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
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

// A list of n objects at spread priorities, each with a name of its own,
// appended in ascending order of priority.
class CFilledWorld {
public:
    explicit CFilledWorld(int nObjects) : m_objects(size_t(nObjects))
    {
        for (int i = 0; i < nObjects; ++i)
            m_names.push_back("object" + std::to_string(i));
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < nObjects; ++i)
            CGameObject::AppendObject(&m_objects[size_t(i)], i * 10, m_names[size_t(i)].c_str(), false);
        m_dAppendSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    ~CFilledWorld()
    {
        for (CCounter& object : m_objects)
            CGameObject::RemoveObject(&object);
    }

    std::vector<CCounter> m_objects;
    std::vector<std::string> m_names;
    // How long the appends took.
    double m_dAppendSeconds = 0;
};

// Priorities and an order of removal drawn from a fixed seed.
std::vector<int> Shuffled(int nObjects, unsigned nSeed)
{
    std::vector<int> order = std::vector<int>(size_t(nObjects));
    for (int i = 0; i < nObjects; ++i)
        order[size_t(i)] = i;
    std::mt19937 random(nSeed);
    std::shuffle(order.begin(), order.end(), random);
    return order;
}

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

// Fills an empty list with ascending appends; only the appends are timed,
// not the names made before them nor the removals after.
void BM_FillAscending(benchmark::State& state)
{
    for (auto _ : state) {
        CFilledWorld world(int(state.range(0)));
        state.SetIterationTime(world.m_dAppendSeconds);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Appends at random priorities, some of them equal, into an empty list;
// only the appends are timed.
void BM_FillRandom(benchmark::State& state)
{
    const int nObjects = int(state.range(0));
    const std::vector<int> priorities = Shuffled(nObjects, 1);
    std::vector<CCounter> objects = std::vector<CCounter>(size_t(nObjects));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < nObjects; ++i)
            CGameObject::AppendObject(&objects[size_t(i)], priorities[size_t(i)] / 4, "random", false);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        for (CCounter& object : objects)
            CGameObject::RemoveObject(&object);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Removes every object of a filled list in random order; only the removals are timed.
void BM_RemoveRandom(benchmark::State& state)
{
    const int nObjects = int(state.range(0));
    const std::vector<int> order = Shuffled(nObjects, 2);
    for (auto _ : state) {
        CFilledWorld world(nObjects);
        const auto start = std::chrono::steady_clock::now();
        for (int i : order)
            CGameObject::RemoveObject(&world.m_objects[size_t(i)]);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_FramePass)->Arg(6)->Arg(100)->Arg(10000)->Arg(100000);
BENCHMARK(BM_AppendAndRemove)->Arg(6)->Arg(100)->Arg(10000);
BENCHMARK(BM_FindLast)->Arg(6)->Arg(100)->Arg(10000);
BENCHMARK(BM_FillAscending)->Arg(1000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillRandom)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveRandom)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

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
