#include "Probe.h"

#include <gtest/gtest.h>

using quorvelLibrary::CGameObject;
using test::CProbe;

namespace {

class ItemBox : public ::testing::Test {
protected:
    void TearDown() override { test::ClearWorld(); }

    test::CTrace m_trace;
    CProbe m_a{"a", m_trace};
    CProbe m_b{"b", m_trace};
};

TEST_F(ItemBox, FirstRegistrationOfANameIsKeptUntilRemoved)
{
    CGameObject::AppendItemBox("hero", &m_a);
    CGameObject::AppendItemBox("hero", &m_b);
    EXPECT_EQ(CGameObject::FindItemBox("hero"), &m_a);

    CGameObject::RemoveItemBox("hero");
    EXPECT_EQ(CGameObject::FindItemBox("hero"), nullptr);
    CGameObject::AppendItemBox("hero", &m_b);
    EXPECT_EQ(CGameObject::FindItemBox("hero"), &m_b);

    CGameObject::RemoveItemBox("never registered");
    EXPECT_EQ(CGameObject::FindItemBox("hero"), &m_b);
}

TEST_F(ItemBox, KeysAreWholeNamesOfAnyLength)
{
    const std::string longName(100, 'k');
    CGameObject::AppendItemBox(longName.c_str(), &m_a);
    CGameObject::AppendItemBox("Hero", &m_a);
    CGameObject::AppendItemBox("hero", &m_b);
    CGameObject::AppendItemBox("", &m_b);

    EXPECT_EQ(CGameObject::FindItemBox(longName.c_str()), &m_a);
    EXPECT_EQ(CGameObject::FindItemBox(longName.substr(0, 63).c_str()), nullptr);
    EXPECT_EQ(CGameObject::FindItemBox("Hero"), &m_a);
    EXPECT_EQ(CGameObject::FindItemBox("hero"), &m_b);
    EXPECT_EQ(CGameObject::FindItemBox("her"), nullptr);
    EXPECT_EQ(CGameObject::FindItemBox(""), &m_b);
    EXPECT_EQ(CGameObject::FindItemBox(nullptr), &m_b) << "a null name is the empty name";

    CGameObject::ResetItemBox();
    for (const char* szName : {longName.c_str(), "Hero", "hero", ""})
        EXPECT_EQ(CGameObject::FindItemBox(szName), nullptr);
}

TEST_F(ItemBox, NullObjectHoldsItsName)
{
    CGameObject::AppendItemBox("slot", nullptr);
    EXPECT_EQ(CGameObject::FindItemBox("slot"), nullptr);
    CGameObject::AppendItemBox("slot", &m_a);
    EXPECT_EQ(CGameObject::FindItemBox("slot"), nullptr) << "the name counts as registered";
    CGameObject::RemoveItemBox("slot");
    CGameObject::AppendItemBox("slot", &m_a);
    EXPECT_EQ(CGameObject::FindItemBox("slot"), &m_a);
}

TEST_F(ItemBox, IsIndependentOfTheObjectList)
{
    CProbe* pListed = new CProbe("listed", m_trace);
    CGameObject::AppendObject(pListed, 0, "listed", true);
    CGameObject::AppendItemBox("one", pListed);
    CGameObject::AppendItemBox("two", pListed);
    EXPECT_EQ(CGameObject::FindObject("one"), nullptr) << "registering lists nothing";

    CGameObject::RemoveItemBox("one");
    EXPECT_EQ(CGameObject::FindObject("listed"), pListed);

    CGameObject::RemoveObject(pListed);
    // The box holds the stale pointer until the game removes the name.
    EXPECT_EQ(CGameObject::FindItemBox("two"), static_cast<CGameObject*>(pListed));
    EXPECT_EQ(m_trace.Take(), "init:listed ~listed");
}

}  // namespace
