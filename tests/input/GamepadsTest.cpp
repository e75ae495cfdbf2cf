// The pads as the system has them, on the host and under Wine alike: whatever
// joysticks the machine holds, the slots agree with DirectInput's list, and
// a slot without a pad or out of range answers nothing.

#include "World.h"

#include <gtest/gtest.h>

#include <string>

using quorvelLibrary::CGameObject;
using quorvelLibrary::CGamepads;

namespace {

class Gamepads : public ::testing::Test {
protected:
    void SetUp() override
    {
        CGameObject::SetScreenMode(false);
        CGameObject::SetScreenSize(320, 240);
        CGameObject::SetWindowSize(640, 480);
        const std::string title = std::string("pads-") +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_TRUE(test::Initialize(title.c_str()));
        m_bInitialized = true;
        ShowWindow(test::MainWindow(), SW_SHOWNORMAL);
        test::HandleMessages();
    }
    void TearDown() override
    {
        if (m_bInitialized)
            test::Uninitialize();
        CGameObject::doTask = false;
    }

    static int CountListed()
    {
        IDirectInput7A* pDI = nullptr;
        EXPECT_EQ(DirectInputCreateEx(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput7A,
                                      reinterpret_cast<void**>(&pDI), nullptr),
                  DI_OK);
        if (pDI == nullptr)
            return -1;
        int nCount = 0;
        auto count = [](LPCDIDEVICEINSTANCEA, LPVOID pContext) -> BOOL {
            ++*static_cast<int*>(pContext);
            return DIENUM_CONTINUE;
        };
        EXPECT_EQ(pDI->EnumDevices(DIDEVTYPE_JOYSTICK, count, &nCount, DIEDFL_ATTACHEDONLY), DI_OK);
        pDI->Release();
        return nCount;
    }

    bool m_bInitialized = false;
};

TEST_F(Gamepads, TheSlotsHoldThePadsTheSystemLists)
{
    CGamepads* pPads = new CGamepads;
    CGameObject::AppendObject(pPads, -1, "gamepads", true);
    EXPECT_EQ(CGameObject::FindObject("gamepads"), pPads);
    test::RunPass();
    const int nListed = CountListed();
    ASSERT_GE(nListed, 0);
    const int nExpected = nListed < CGamepads::kSlots ? nListed : CGamepads::kSlots;
    EXPECT_EQ(pPads->GetCount(), nExpected);
    for (int i = 0; i < CGamepads::kSlots; ++i) {
        const bool bHeld = i < nExpected;
        EXPECT_EQ(pPads->IsConnected(i), bHeld) << "the lowest slots first, slot " << i;
        EXPECT_EQ(pPads->IsPlugged(i), bHeld) << "a pad there at start is plugged in the first frame";
        EXPECT_FALSE(pPads->IsUnplugged(i));
        if (!bHeld) {
            EXPECT_STREQ(pPads->GetName(i), "");
            EXPECT_EQ(pPads->GetPovAngle(i), -1);
            EXPECT_EQ(pPads->GetAxis(i, CGamepads::kAxisX), 0);
            EXPECT_FALSE(pPads->IsButtonDown(i, CGamepads::kButtonA));
        }
    }
    test::RunPass();
    for (int i = 0; i < CGamepads::kSlots; ++i)
        EXPECT_FALSE(pPads->IsPlugged(i)) << "plugged in one frame only, slot " << i;
}

TEST_F(Gamepads, QueriesOutsideTheSlotsAndControlsAnswerNothing)
{
    CGamepads* pPads = new CGamepads;
    CGameObject::AppendObject(pPads, -1, "gamepads", true);
    test::RunPass();
    for (int nPad : {-1, CGamepads::kSlots, 1 << 30}) {
        EXPECT_FALSE(pPads->IsConnected(nPad));
        EXPECT_FALSE(pPads->IsPlugged(nPad));
        EXPECT_FALSE(pPads->IsUnplugged(nPad));
        EXPECT_STREQ(pPads->GetName(nPad), "");
        EXPECT_FALSE(pPads->IsStandard(nPad));
        EXPECT_EQ(pPads->GetAxis(nPad, 0), 0);
        EXPECT_FALSE(pPads->IsButtonDown(nPad, 0));
        EXPECT_FALSE(pPads->IsButtonPressed(nPad, 0));
        EXPECT_FALSE(pPads->IsButtonReleased(nPad, 0));
        EXPECT_EQ(pPads->GetPovAngle(nPad), -1);
        EXPECT_EQ(pPads->GetPovDirection(nPad), 0);
    }
    for (int nControl : {-1, 32, 1 << 30}) {
        EXPECT_EQ(pPads->GetAxis(0, nControl), 0);
        EXPECT_FALSE(pPads->IsButtonDown(0, nControl));
        EXPECT_FALSE(pPads->IsButtonPressed(0, nControl));
        EXPECT_FALSE(pPads->IsButtonReleased(0, nControl));
    }
}

TEST_F(Gamepads, PadsNotListedAnswerNothing)
{
    const CGamepads unlisted;
    EXPECT_EQ(unlisted.GetCount(), 0) << "nothing is looked for before Init";
    EXPECT_FALSE(unlisted.IsConnected(0));
    EXPECT_EQ(unlisted.GetPovAngle(0), -1);
}

}  // namespace
