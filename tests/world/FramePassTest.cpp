#include "Probe.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>

using quorvelLibrary::CGameObject;
using test::CProbe;

namespace {

class FramePass : public ::testing::Test {
protected:
    void SetUp() override { CGameObject::doTask = true; }
    void TearDown() override
    {
        test::ClearWorld();
        CGameObject::doTask = false;
    }

    // A probe owned by the list (auto-delete).
    CProbe* Owned(const std::string& label, int nPriority, const char* szName = nullptr)
    {
        CProbe* pProbe = new CProbe(label, m_trace);
        CGameObject::AppendObject(pProbe, nPriority, szName, true);
        return pProbe;
    }
    // A probe owned by the test, listed without auto-delete.
    CProbe* Kept(const std::string& label, int nPriority)
    {
        m_kept.push_back(std::make_unique<CProbe>(label, m_trace));
        CGameObject::AppendObject(m_kept.back().get(), nPriority, false);
        return m_kept.back().get();
    }
    std::string Pass()
    {
        test::RunPass();
        return m_trace.Take();
    }

    test::CTrace m_trace;
    std::vector<std::unique_ptr<CProbe>> m_kept;
};

TEST_F(FramePass, SceneChangeToEqualPriorityRunsSuccessorInSamePass)
{
    // The game's standing list, appended in the game's order.
    Owned("head", 0);
    Owned("tail", INT_MAX);
    Owned("input", -1, "input");
    CProbe* pTitle = Owned("title", 1000, "title");
    Owned("ranking", 2000, "ranking");
    EXPECT_EQ(m_trace.Take(), "init:head init:tail init:input init:title init:ranking");
    EXPECT_EQ(Pass(), "input head title ranking tail");

    pTitle->onExec = [this](CProbe& self) {
        CProbe* pMatch = new CProbe("match", m_trace);
        CGameObject::AppendObject(pMatch, 2000, "maingame", true);
        CGameObject::RemoveObject(&self);
    };
    // The successor's Init runs at once, the title is deleted inside RemoveObject,
    // the pass goes on with the ranking, then the successor's first Exec.
    EXPECT_EQ(Pass(), "input head title init:match ~title ranking match tail");
    EXPECT_EQ(Pass(), "input head ranking match tail");
    EXPECT_EQ(CGameObject::FindObject("title"), nullptr);
}

TEST_F(FramePass, SceneChangeToLowerPriorityRunsSuccessorInNextPass)
{
    Owned("head", 0);
    Owned("ranking", 2000, "ranking");
    CProbe* pView = Owned("view", 2000, "viewranking");
    Owned("tail", INT_MAX);
    m_trace.Take();

    pView->onExec = [this](CProbe& self) {
        CGameObject::AppendObject(new CProbe("title", m_trace), 1000, "title", true);
        CGameObject::RemoveObject(&self);
    };
    EXPECT_EQ(Pass(), "head ranking view init:title ~view tail");
    EXPECT_EQ(Pass(), "head title ranking tail");
}

TEST_F(FramePass, EqualPrioritiesRunInOrderOfAppending)
{
    Owned("a", 5);
    Owned("b", 5);
    Owned("low", 1);
    Owned("c", 5);
    Owned("high", 9);
    m_trace.Take();
    EXPECT_EQ(Pass(), "low a b c high");
}

TEST_F(FramePass, ObjectAppendedByInitOfSamePriorityEndsUpAhead)
{
    CProbe* pOuter = new CProbe("outer", m_trace);
    pOuter->onInit = [this](CProbe&) { Owned("inner", 7); };
    CGameObject::AppendObject(pOuter, 7, true);
    EXPECT_EQ(m_trace.Take(), "init:outer init:inner");
    EXPECT_EQ(Pass(), "inner outer");
}

TEST_F(FramePass, AppendDuringPassRunsThisPassOnlyAtOrAboveRunningPriority)
{
    struct Case {
        int nPriority;
        const char* szThisPass;
    };
    const Case cases[] = {
        {10, "a runner init:new new z"},  // equal: behind the runner
        {15, "a runner init:new new z"},  // between the runner and z
        {20, "a runner init:new z new"},  // equal to z: behind it
        {5, "a runner init:new z"},       // ahead of the runner: next pass
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nPriority);
        Owned("a", 0);
        CProbe* pRunner = Owned("runner", 10);
        Owned("z", 20);
        bool bAppended = false;
        pRunner->onExec = [&](CProbe&) {
            if (!bAppended)
                Owned("new", c.nPriority);
            bAppended = true;
        };
        m_trace.Take();
        EXPECT_EQ(Pass(), c.szThisPass);
        std::string nextPass = Pass();
        EXPECT_NE(nextPass.find("new"), std::string::npos) << nextPass;
        test::ClearWorld();
    }
}

TEST_F(FramePass, RemovalsDuringPassNeitherSkipNorRepeat)
{
    // Five entries a..e; during c's Exec the named entries are removed in order.
    struct Case {
        std::vector<std::string> removed;
        const char* szThisPass;
        const char* szNextPass;
    };
    const Case cases[] = {
        {{"c"}, "a b c ~c d e", "a b d e"},     {{"c", "d"}, "a b c ~c ~d e", "a b e"},
        {{"d"}, "a b c ~d e", "a b c e"},       {{"a"}, "a b c ~a d e", "b c d e"},
        {{"e"}, "a b c ~e d", "a b c d"},       {{"c", "e"}, "a b c ~c ~e d", "a b d"},
        {{"d", "c"}, "a b c ~d ~c e", "a b e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szThisPass);
        std::map<std::string, CProbe*> probes;
        for (const char* szLabel : {"a", "b", "c", "d", "e"})
            probes[szLabel] = Owned(szLabel, 0);
        bool bDone = false;
        probes["c"]->onExec = [&](CProbe&) {
            if (bDone)
                return;
            bDone = true;
            for (const std::string& label : c.removed)
                CGameObject::RemoveObject(probes[label]);
        };
        m_trace.Take();
        EXPECT_EQ(Pass(), c.szThisPass);
        EXPECT_EQ(Pass(), c.szNextPass);
        test::ClearWorld();
        m_trace.Take();
    }
}

TEST_F(FramePass, LastEntryRemovingItselfEndsThePass)
{
    Owned("a", 0);
    CProbe* pLast = Owned("last", 1);
    pLast->onExec = [](CProbe& self) { CGameObject::RemoveObject(&self); };
    m_trace.Take();
    EXPECT_EQ(Pass(), "a last ~last");
    EXPECT_EQ(Pass(), "a");
}

TEST_F(FramePass, ObjectListedTwiceRunsTwiceAndLosesItsFirstEntryFirst)
{
    CProbe* pTwice = Kept("twice", 20);
    Kept("mid", 10);
    CGameObject::AppendObject(pTwice, 5, false);
    EXPECT_EQ(m_trace.Take(), "init:twice init:mid init:twice");
    EXPECT_EQ(Pass(), "twice mid twice");

    // The first entry, at priority 5, goes.
    CGameObject::RemoveObject(pTwice);
    EXPECT_EQ(Pass(), "mid twice");

    // At equal priority the first appended goes first.
    CProbe* pSame = Kept("same", 30);
    Kept("other", 30);
    CGameObject::AppendObject(pSame, 30, false);
    m_trace.Take();
    EXPECT_EQ(Pass(), "mid twice same other same");
    CGameObject::RemoveObject(pSame);
    EXPECT_EQ(Pass(), "mid twice other same");
}

TEST_F(FramePass, EntryAtLargestPriorityAppendedAfterTailRunsAfterIt)
{
    Owned("tail", INT_MAX);
    Owned("head", 0);
    Owned("late", INT_MAX);
    m_trace.Take();
    EXPECT_EQ(Pass(), "head tail late");
}

TEST_F(FramePass, PassIsSkippedWhileDoTaskIsFalse)
{
    Owned("a", 0);
    CProbe* pB = Owned("b", 1);
    Owned("c", 2);
    m_trace.Take();
    EXPECT_EQ(Pass(), "a b c");

    // A change made during the pass takes effect with the next pass.
    pB->onExec = [](CProbe&) { CGameObject::doTask = false; };
    EXPECT_EQ(Pass(), "a b c");
    pB->onExec = nullptr;
    EXPECT_EQ(Pass(), "");
    EXPECT_EQ(Pass(), "");
    CGameObject::doTask = true;
    EXPECT_EQ(Pass(), "a b c");
}

TEST_F(FramePass, EmptyListPassReturns)
{
    EXPECT_EQ(Pass(), "");
}

}  // namespace
