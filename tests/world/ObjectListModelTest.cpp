// The object list against a plain model of its walks: a list searched from its
// first entry for every append, removal and find, and the pass stepped as the
// list's own pass steps. Random appends, removals, finds and passes, with
// appends and removals from inside Init and Exec, must leave both alike.
// QUORVEL_MODEL_ROUNDS runs more rounds than the few a test run takes.

#include "World.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <list>
#include <memory>
#include <random>
#include <string>
#include <vector>

using quorvelLibrary::CGameObject;

namespace {

const int kObjects = 24;
const int kPriorities[] = {INT_MIN, -7, -1, 0, 0, 1, 3, 3, 1000, 2000, INT_MAX - 1, INT_MAX};
const char* const kNames[] = {
    nullptr, "", "a", "ab", "A", "b", "ranking", "0123456789012345678901234567890123456789012345678901234567890ab"};

// One step taken from inside an Init or an Exec.
struct SStep {
    bool bAppend;
    int nObject;
    int nPriority;
    int nName;
};

// What one Init or Exec does: the model writes it down, the list plays it back.
struct SCall {
    bool bInit;
    int nObject;
    std::vector<SStep> steps;
};

class CModelWorld;

class CListed : public CGameObject {
public:
    CListed(CModelWorld& world, int nId) : m_world(world), m_nId(nId) {}

protected:
    void Init() override;
    void Exec() override;

private:
    CModelWorld& m_world;
    int m_nId;
};

struct SModelEntry {
    int nPriority;
    std::string name;
    int nObject;
};

class CModelWorld {
public:
    explicit CModelWorld(std::uint32_t nSeed) : m_random(nSeed)
    {
        for (int i = 0; i < kObjects; ++i)
            m_objects.push_back(std::make_unique<CListed>(*this, i));
    }

    int Draw(int n) { return int(m_random() % std::uint32_t(n)); }

    SStep RandomStep()
    {
        const int nPriorities = int(sizeof kPriorities / sizeof *kPriorities);
        const int nNames = int(sizeof kNames / sizeof *kNames);
        // Appends give way to removals as the list grows, so that a pass, which
        // runs what is appended behind it, comes to its end.
        const bool bAppend = Draw(5) < (m_model.size() < 40 ? 3 : 1);
        return SStep{bAppend, Draw(kObjects), kPriorities[Draw(nPriorities)], Draw(nNames)};
    }

    // Both sides: the model first, writing down what its Init and Exec calls
    // do, then the list, which plays that back.
    void Apply(const SStep& step)
    {
        ModelApply(step, 0);
        RealApply(step);
        ExpectCallsUsedUp();
    }

    void Find(int nName)
    {
        const char* szName = kNames[nName];
        if (szName == nullptr)
            return;
        int nExpected = -1;
        for (const SModelEntry& entry : m_model) {
            if (entry.name == szName) {
                nExpected = entry.nObject;
                break;
            }
        }
        CGameObject* pFound = CGameObject::FindObject(szName);
        ASSERT_EQ(pFound, nExpected < 0 ? nullptr : m_objects[size_t(nExpected)].get()) << "name " << szName;
    }

    void Pass()
    {
        m_modelExecs.clear();
        m_realExecs.clear();
        auto itTask = m_model.begin();
        m_bModelMoved = false;
        m_pModelTask = &itTask;
        while (itTask != m_model.end()) {
            const int nObject = itTask->nObject;
            m_modelExecs.push_back(nObject);
            SCall call{false, nObject, {}};
            const int nSteps = Draw(4);
            for (int i = 0; i < nSteps; ++i)
                call.steps.push_back(RandomStep());
            // A step that removes the running object itself, as a scene does.
            if (Draw(6) == 0)
                call.steps.push_back(SStep{false, nObject, 0, 0});
            m_calls.push_back(call);
            for (const SStep& step : call.steps)
                ModelApply(step, 1);
            if (m_bModelMoved)
                m_bModelMoved = false;
            else
                ++itTask;
        }
        m_pModelTask = nullptr;
        test::RunPass();
        ExpectCallsUsedUp();
        ASSERT_EQ(m_realExecs, m_modelExecs);
    }

    // The whole list, in order, and every name through the key walks.
    void CompareAll()
    {
        std::vector<CGameObject*> expected;
        for (const SModelEntry& entry : m_model)
            expected.push_back(m_objects[size_t(entry.nObject)].get());
        ASSERT_EQ(Walk(INT_MIN, INT_MAX), expected);
        for (const char* szKey : kNames) {
            if (szKey == nullptr)
                continue;
            std::vector<CGameObject*> named;
            for (const SModelEntry& entry : m_model) {
                if (entry.name.compare(0, std::strlen(szKey), szKey) == 0)
                    named.push_back(m_objects[size_t(entry.nObject)].get());
            }
            quorvelLibrary::CKeyEnum walk;
            CGameObject::CreateEnumeration(szKey, &walk);
            std::vector<CGameObject*> found;
            while (CGameObject* pObject = walk.GetNext())
                found.push_back(pObject);
            ASSERT_EQ(found, named) << "key " << szKey;
        }
    }

    static std::vector<CGameObject*> Walk(int nLow, int nHigh)
    {
        quorvelLibrary::CPrioEnum walk;
        CGameObject::CreateEnumeration(nLow, nHigh, &walk);
        std::vector<CGameObject*> found;
        while (CGameObject* pObject = walk.GetNext())
            found.push_back(pObject);
        return found;
    }

    void Empty()
    {
        test::ClearWorld();
        m_model.clear();
    }

    // Played back from the list's side.
    void Called(bool bInit, int nObject)
    {
        ASSERT_FALSE(m_calls.empty()) << "a call the model did not make";
        SCall call = m_calls.front();
        m_calls.pop_front();
        ASSERT_EQ(call.bInit, bInit);
        ASSERT_EQ(call.nObject, nObject);
        if (!bInit)
            m_realExecs.push_back(nObject);
        for (const SStep& step : call.steps)
            RealApply(step);
    }

    size_t Size() const { return m_model.size(); }

private:
    void ModelApply(const SStep& step, int nDepth)
    {
        if (step.bAppend) {
            // Init first: what it appends is linked in ahead of the object.
            SCall call{true, step.nObject, {}};
            if (nDepth < 2 && Draw(8) == 0)
                call.steps.push_back(RandomStep());
            m_calls.push_back(call);
            for (const SStep& inner : call.steps)
                ModelApply(inner, nDepth + 1);
            auto it = m_model.begin();
            while (it != m_model.end() && it->nPriority <= step.nPriority)
                ++it;
            const char* szName = kNames[step.nName];
            m_model.insert(it, SModelEntry{step.nPriority, szName != nullptr ? szName : "", step.nObject});
        } else {
            auto it = m_model.begin();
            while (it != m_model.end() && it->nObject != step.nObject)
                ++it;
            if (it == m_model.end())
                return;
            if (m_pModelTask != nullptr && it == *m_pModelTask) {
                ++*m_pModelTask;
                m_bModelMoved = true;
            }
            m_model.erase(it);
        }
    }

    void RealApply(const SStep& step)
    {
        CGameObject* pObject = m_objects[size_t(step.nObject)].get();
        if (step.bAppend)
            CGameObject::AppendObject(pObject, step.nPriority, kNames[step.nName], false);
        else
            CGameObject::RemoveObject(pObject);
    }

    void ExpectCallsUsedUp()
    {
        ASSERT_TRUE(m_calls.empty()) << "the list made fewer Init and Exec calls than the model";
    }

    std::mt19937 m_random;
    std::vector<std::unique_ptr<CListed>> m_objects;
    std::list<SModelEntry> m_model;
    std::list<SModelEntry>::iterator* m_pModelTask = nullptr;
    bool m_bModelMoved = false;
    std::deque<SCall> m_calls;
    std::vector<int> m_modelExecs;
    std::vector<int> m_realExecs;
};

void CListed::Init()
{
    m_world.Called(true, m_nId);
}

void CListed::Exec()
{
    m_world.Called(false, m_nId);
}

int Rounds()
{
    const char* szRounds = std::getenv("QUORVEL_MODEL_ROUNDS");
    const int nRounds = szRounds != nullptr ? std::atoi(szRounds) : 0;
    return nRounds > 0 ? nRounds : 3;
}

TEST(ObjectListModel, RandomAppendsRemovalsFindsAndPassesAgreeWithTheWalks)
{
    CGameObject::doTask = true;
    for (int nRound = 0; nRound < Rounds(); ++nRound) {
        CModelWorld world(20261225u + std::uint32_t(nRound));
        for (int i = 0; i < 100000; ++i) {
            const int nKind = world.Draw(20);
            // Lists grow to a few dozen entries and are emptied now and then.
            if (nKind < 9 || (nKind < 12 && world.Size() > 60)) {
                SStep step = world.RandomStep();
                step.bAppend = nKind < 9 && world.Size() <= 60;
                world.Apply(step);
            } else if (nKind < 17) {
                world.Find(world.Draw(int(sizeof kNames / sizeof *kNames)));
            } else if (nKind < 19) {
                world.Pass();
            } else if (world.Draw(50) == 0) {
                world.Empty();
            }
            if (i % 16 == 0)
                world.CompareAll();
            if (HasFatalFailure())
                return;
        }
        world.CompareAll();
        world.Empty();
    }
    CGameObject::doTask = false;
}

}  // namespace
