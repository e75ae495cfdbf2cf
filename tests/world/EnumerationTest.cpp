#include "Probe.h"

#include <gtest/gtest.h>

#include <climits>

using quorvelLibrary::CGameObject;
using quorvelLibrary::CKeyEnum;
using quorvelLibrary::CPrioEnum;
using test::CProbe;

namespace {

// The game's list after start-up: "input" (-1), unnamed (0), "title" (1000),
// "ranking" (2000), unnamed (0x7fffffff).
class Enumeration : public ::testing::Test {
protected:
    void SetUp() override
    {
        CGameObject::AppendObject(&m_head, 0, false);
        CGameObject::AppendObject(&m_tail, INT_MAX, false);
        CGameObject::AppendObject(&m_input, -1, "input", false);
        CGameObject::AppendObject(&m_title, 1000, "title", false);
        CGameObject::AppendObject(&m_ranking, 2000, "ranking", false);
    }
    void TearDown() override { test::ClearWorld(); }

    static std::string Walk(quorvelLibrary::CEnumeration& walk)
    {
        std::string labels;
        while (CGameObject* pObject = walk.GetNext())
            labels += (labels.empty() ? "" : " ") + static_cast<CProbe*>(pObject)->Label();
        return labels;
    }
    std::string WalkKey(const char* szKey)
    {
        CKeyEnum walk;
        CGameObject::CreateEnumeration(szKey, &walk);
        return Walk(walk);
    }
    std::string WalkRange(int nLow, int nHigh)
    {
        CPrioEnum walk;
        CGameObject::CreateEnumeration(nLow, nHigh, &walk);
        return Walk(walk);
    }

    test::CTrace m_trace;
    CProbe m_input{"input", m_trace}, m_head{"head", m_trace}, m_title{"title", m_trace}, m_ranking{"ranking", m_trace},
        m_tail{"tail", m_trace};
};

TEST_F(Enumeration, KeyMatchesNamesThatBeginWithIt)
{
    CProbe rank("rank", m_trace);
    CGameObject::AppendObject(&rank, 3000, "rank", false);

    EXPECT_EQ(WalkKey("ranking"), "ranking");
    EXPECT_EQ(WalkKey(""), "input head title ranking rank tail");
    EXPECT_EQ(WalkKey("ran"), "ranking rank");
    EXPECT_EQ(WalkKey("rankings"), "") << "a key longer than a name never matches it";
    EXPECT_EQ(WalkKey("Ranking"), "");
    EXPECT_EQ(WalkKey("t"), "title");
}

TEST_F(Enumeration, RangeStopsAtTheFirstEntryAboveIt)
{
    EXPECT_EQ(WalkRange(0, 0), "head");
    EXPECT_EQ(WalkRange(-1, 2000), "input head title ranking");
    EXPECT_EQ(WalkRange(2000, 1000), "");
    EXPECT_EQ(WalkRange(INT_MIN, INT_MAX), "input head title ranking tail");

    // The walk does not look past the first entry above the range, so an entry
    // in range behind it is not reached.
    CPrioEnum walk;
    CGameObject::CreateEnumeration(-1, 0, &walk);
    EXPECT_EQ(walk.GetNext(), &m_input);
    EXPECT_EQ(walk.GetNext(), &m_head);
    EXPECT_EQ(walk.GetNext(), nullptr);
    CProbe lateZero("late", m_trace);
    CGameObject::AppendObject(&lateZero, 0, false);
    EXPECT_EQ(walk.GetNext(), nullptr) << "once over, the walk stays over";
}

TEST_F(Enumeration, WalksAreOverUntilCreatedAgainAndCopiesGoOnAlone)
{
    CKeyEnum unset;
    EXPECT_EQ(unset.GetNext(), nullptr);
    CPrioEnum unsetRange;
    EXPECT_EQ(unsetRange.GetNext(), nullptr);

    CKeyEnum walk;
    CGameObject::CreateEnumeration("", &walk);
    EXPECT_EQ(walk.GetNext(), &m_input);
    CKeyEnum copy = walk;
    EXPECT_EQ(walk.GetNext(), &m_head);
    EXPECT_EQ(walk.GetNext(), &m_title);
    EXPECT_EQ(copy.GetNext(), &m_head);
    EXPECT_EQ(Walk(walk), "ranking tail");
    EXPECT_EQ(walk.GetNext(), nullptr);

    CGameObject::CreateEnumeration("in", &walk);
    EXPECT_EQ(Walk(walk), "input");
}

TEST_F(Enumeration, EntriesAppendedDuringAWalkAreSeenOnlyBehindItsPosition)
{
    CPrioEnum walk;
    CGameObject::CreateEnumeration(INT_MIN, INT_MAX, &walk);
    EXPECT_EQ(walk.GetNext(), &m_input);
    EXPECT_EQ(walk.GetNext(), &m_head);
    // The walk now stands on the title (1000).
    CProbe ahead("ahead", m_trace), behind("behind", m_trace);
    CGameObject::AppendObject(&ahead, 500, false);
    CGameObject::AppendObject(&behind, 1000, false);
    // The entry the walk returned last may be removed at once.
    CGameObject::RemoveObject(&m_head);
    EXPECT_EQ(Walk(walk), "title behind ranking tail");
}

TEST_F(Enumeration, KeysAreCutAt63Characters)
{
    const std::string name63(63, 'q');
    CProbe longName("long", m_trace);
    CGameObject::AppendObject(&longName, 5, name63.c_str(), false);
    EXPECT_EQ(WalkKey((name63 + "tail").c_str()), "long");
}

}  // namespace
