#include "Probe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using quorvelLibrary::CGameObject;
using test::CProbe;

namespace {

class ObjectList : public ::testing::Test {
protected:
    void TearDown() override { test::ClearWorld(); }

    test::CTrace m_trace;
};

TEST_F(ObjectList, FindObjectComparesWholeNamesByteForByte)
{
    CProbe first("first", m_trace);
    CProbe unnamed("unnamed", m_trace);
    CProbe unnamedLater("unnamedLater", m_trace);
    CProbe ranking("ranking", m_trace);
    CProbe rankingAgain("rankingAgain", m_trace);
    CGameObject::AppendObject(&first, 5, "first", false);
    CGameObject::AppendObject(&unnamed, 0, false);
    CGameObject::AppendObject(&unnamedLater, 0, nullptr, false);
    CGameObject::AppendObject(&rankingAgain, 3000, "ranking", false);
    CGameObject::AppendObject(&ranking, 2000, "ranking", false);

    struct Case {
        const char* szName;
        CGameObject* pExpected;
    };
    const Case cases[] = {
        {"first", &first},     {"ranking", &ranking},  // the first in list order, not in appending order
        {"", &unnamed},                                // the first entry appended without a name
        {"Ranking", nullptr},                          // letter case counts
        {"rank", nullptr},                             // a beginning is not the name
        {"rankings", nullptr}, {"missing", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CGameObject::FindObject(c.szName), c.pExpected) << '"' << c.szName << '"';

    char szWritable[] = "first";
    EXPECT_EQ(CGameObject::FindObject(szWritable), &first);
    EXPECT_EQ(CGameObject::FindObject(static_cast<const char*>(nullptr)), nullptr);
    // No name at all, spelled either way, finds nothing, not even an unnamed entry.
    EXPECT_EQ(CGameObject::FindObject(nullptr), nullptr);
    EXPECT_EQ(CGameObject::FindObject(NULL), nullptr);
}

TEST_F(ObjectList, InitRunsBeforeTheEntryExists)
{
    CProbe probe("probe", m_trace);
    CGameObject* pFoundInInit = &probe;
    probe.onInit = [&](CProbe&) { pFoundInInit = CGameObject::FindObject("probe"); };
    CGameObject::AppendObject(&probe, 0, "probe", false);
    EXPECT_EQ(pFoundInInit, nullptr);
    EXPECT_EQ(CGameObject::FindObject("probe"), &probe);
}

TEST_F(ObjectList, NamesAreCutAt63Characters)
{
    const std::string name63(63, 'n');
    const std::string name70 = name63 + "1234567";
    CProbe longName("long", m_trace);
    CGameObject::AppendObject(&longName, 0, name70.c_str(), false);
    EXPECT_EQ(CGameObject::FindObject(name63.c_str()), &longName);
    EXPECT_EQ(CGameObject::FindObject(name70.c_str()), nullptr);

    // A record whose name fills all 64 characters without a NUL is read as cut.
    CProbe full("full", m_trace);
    ListData data;
    std::memset(data.szName, 'f', sizeof data.szName);
    data.nPriority = 1;
    data.pObject = &full;
    data.bAutoDelete = false;
    CGameObject::AppendObject(data);
    EXPECT_EQ(CGameObject::FindObject(std::string(63, 'f').c_str()), &full);
    EXPECT_EQ(data.szName[63], 'f') << "the caller's record is not changed";
}

TEST_F(ObjectList, NullObjectIsNeitherInitialisedNorListed)
{
    CGameObject::AppendObject(nullptr, 0, "nothing", true);
    ListData data = {};
    CGameObject::AppendObject(data);
    EXPECT_EQ(CGameObject::FindObject("nothing"), nullptr);
    EXPECT_EQ(CGameObject::FindObject(""), nullptr);
    CGameObject::RemoveObject(nullptr);
}

TEST_F(ObjectList, RemovalDeletesOnlyWhatTheEntryOwns)
{
    bool bListedInDestructor = false;
    CProbe* pOwned = new CProbe("owned", m_trace);
    pOwned->onDestroy = [&](CProbe&) { bListedInDestructor = CGameObject::FindObject("owned") != nullptr; };
    CProbe kept("kept", m_trace);
    CGameObject::AppendObject(pOwned, 0, "owned", true);
    CGameObject::AppendObject(&kept, 0, "kept", false);
    m_trace.Take();

    // Outside any pass, and before the first one of this test program.
    CGameObject::RemoveObject(pOwned);
    EXPECT_EQ(m_trace.Take(), "~owned");
    EXPECT_TRUE(bListedInDestructor) << "the entry stays listed while the destructor runs";
    EXPECT_EQ(CGameObject::FindObject("owned"), nullptr);

    CGameObject::RemoveObject(&kept);
    EXPECT_EQ(m_trace.Take(), "") << "an entry without auto-delete is only unlinked";
    EXPECT_EQ(CGameObject::FindObject("kept"), nullptr);

    // Removing what is not listed changes nothing.
    CGameObject::RemoveObject(&kept);
    EXPECT_EQ(m_trace.Take(), "");
}

}  // namespace
