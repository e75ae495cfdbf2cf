// The framework's pads on the host's joysticks: slots kept through plugging
// in and out, the standard layout, the point of view, odd pads, and a pad
// that cannot be set up.

#include "World.h"
#include "host/HostControl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

using quorvelLibrary::CGameObject;
using quorvelLibrary::CGamepads;
namespace headless = host::headless;

namespace {

class HostGamepads : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless::IsActive());
        headless::ClearFailures();
        headless::DetachAllJoysticks();
        CGameObject::SetScreenMode(false);
        CGameObject::SetScreenSize(320, 240);
        CGameObject::SetWindowSize(640, 480);
        const std::string title = std::string("hostpads-") +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::string name = title;
        for (char& c : name) {
            if (c == '/')
                c = '-';
        }
        ASSERT_TRUE(test::Initialize(name.c_str()));
        m_bInitialized = true;
        ShowWindow(test::MainWindow(), SW_SHOWNORMAL);
        test::HandleMessages();
        ASSERT_TRUE(CGameObject::doTask) << "the window has the focus";
        headless::TakeDebugOutput();
    }
    void TearDown() override
    {
        if (m_bInitialized)
            test::Uninitialize();
        EXPECT_EQ(host::GetLiveDirectInputObjects(), 0) << "every DirectInput object released";
        EXPECT_EQ(headless::GetOpenJoysticks(), 0) << "every joystick closed";
        headless::ClearFailures();
        headless::DetachAllJoysticks();
        CGameObject::doTask = false;
    }

    static CGamepads* ListPads()
    {
        CGamepads* pPads = new CGamepads;
        CGameObject::AppendObject(pPads, -1, "gamepads", true);
        return pPads;
    }

    // Runs frames until the next search has been made.
    static void RunUntilSearched()
    {
        for (int i = 0; i < CGamepads::kSearchFrames; ++i)
            test::RunPass();
    }

    static DWORD Plug(const char* szName) { return headless::AttachPad(szName, 6, 11, 1, true); }

    bool m_bInitialized = false;
};

TEST_F(HostGamepads, TwoPadsKeepTheirSlotsThroughPluggingInAndOut)
{
    const DWORD dwFirst = Plug("First Pad");
    CGamepads* pPads = ListPads();
    EXPECT_EQ(pPads->GetCount(), 0) << "looked for in the first frame";
    test::RunPass();
    ASSERT_EQ(pPads->GetCount(), 1);
    EXPECT_TRUE(pPads->IsPlugged(0));
    EXPECT_STREQ(pPads->GetName(0), "First Pad");

    const DWORD dwSecond = Plug("Second Pad");
    for (int i = 1; i < CGamepads::kSearchFrames; ++i) {
        test::RunPass();
        ASSERT_EQ(pPads->GetCount(), 1) << "not looked for before the next search, frame " << i + 1;
    }
    test::RunPass();
    ASSERT_EQ(pPads->GetCount(), 2) << "found by the search kSearchFrames frames after the last";
    EXPECT_TRUE(pPads->IsPlugged(1));
    EXPECT_FALSE(pPads->IsPlugged(0));
    EXPECT_STREQ(pPads->GetName(1), "Second Pad");

    headless::SetJoystickButton(dwFirst, CGamepads::kButtonA, 0x80);
    headless::SetJoystickButton(dwSecond, CGamepads::kButtonB, 0x80);
    test::RunPass();
    EXPECT_TRUE(pPads->IsButtonPressed(0, CGamepads::kButtonA));
    EXPECT_FALSE(pPads->IsButtonDown(0, CGamepads::kButtonB)) << "each pad its own buttons";
    EXPECT_TRUE(pPads->IsButtonPressed(1, CGamepads::kButtonB));
    EXPECT_FALSE(pPads->IsButtonDown(1, CGamepads::kButtonA));

    headless::DetachJoystick(dwFirst);
    test::RunPass();
    EXPECT_TRUE(pPads->IsUnplugged(0)) << "unplugged in the frame it stops answering";
    EXPECT_FALSE(pPads->IsConnected(0));
    EXPECT_TRUE(pPads->IsButtonReleased(0, CGamepads::kButtonA)) << "what it held is let go";
    EXPECT_STREQ(pPads->GetName(0), "");
    EXPECT_EQ(pPads->GetCount(), 1);
    EXPECT_TRUE(pPads->IsConnected(1)) << "the second keeps its slot";
    EXPECT_TRUE(pPads->IsButtonDown(1, CGamepads::kButtonB));
    test::RunPass();
    EXPECT_FALSE(pPads->IsUnplugged(0)) << "unplugged in one frame only";

    Plug("Third Pad");
    RunUntilSearched();
    EXPECT_TRUE(pPads->IsConnected(0)) << "a new pad takes the lowest free slot";
    EXPECT_STREQ(pPads->GetName(0), "Third Pad");
    EXPECT_EQ(pPads->GetCount(), 2);
    EXPECT_EQ(headless::GetOpenJoysticks(), 2);
}

TEST_F(HostGamepads, APadThatIsUnpluggedAndPluggedInAgainInOneFrameLeavesAndComesBack)
{
    const DWORD dwPad = Plug("Pad");
    CGamepads* pPads = ListPads();
    test::RunPass();
    ASSERT_TRUE(pPads->IsConnected(0));
    headless::DetachJoystick(dwPad);
    Plug("Pad");
    test::RunPass();
    EXPECT_TRUE(pPads->IsUnplugged(0));
    EXPECT_TRUE(pPads->IsConnected(1)) << "the new plugging-in takes another slot in this frame";
    EXPECT_TRUE(pPads->IsPlugged(1));
    EXPECT_EQ(pPads->GetCount(), 1);
}

TEST_F(HostGamepads, AStandardPadReadsItsSticksTriggersAndButtons)
{
    const DWORD dwPad = Plug("Standard Pad");
    const DWORD dwPlain = headless::AttachJoystick("Plain Stick", 2, 32);
    CGamepads* pPads = ListPads();
    test::RunPass();
    ASSERT_EQ(pPads->GetCount(), 2);
    EXPECT_TRUE(pPads->IsStandard(0));
    EXPECT_FALSE(pPads->IsStandard(1)) << "a plain joystick";
    EXPECT_EQ(pPads->GetAxis(0, CGamepads::kAxisX), 0);
    EXPECT_EQ(pPads->GetAxis(0, CGamepads::kAxisZ), -1000) << "a trigger at rest";
    EXPECT_EQ(pPads->GetAxis(0, CGamepads::kAxisRz), -1000);

    struct SCase {
        int nAxis;
        LONG nRaw;
        long lExpected;
    };
    const SCase cases[] = {
        {CGamepads::kAxisX, -32768, -1000}, {CGamepads::kAxisY, 32767, 1000}, {CGamepads::kAxisRx, 16384, 500},
        {CGamepads::kAxisRy, -16384, -500}, {CGamepads::kAxisZ, 32767, 1000}, {CGamepads::kAxisRz, 0, 0},
    };
    for (const SCase& c : cases)
        headless::SetJoystickAxis(dwPad, c.nAxis, c.nRaw);
    headless::SetJoystickAxis(dwPlain, 0, 32767);
    test::RunPass();
    for (const SCase& c : cases)
        EXPECT_EQ(pPads->GetAxis(0, c.nAxis), c.lExpected) << "axis " << c.nAxis;
    EXPECT_EQ(pPads->GetAxis(1, CGamepads::kAxisX), 1000);
    EXPECT_EQ(pPads->GetAxis(1, CGamepads::kAxisZ), 0) << "an axis the joystick lacks";

    headless::SetJoystickButton(dwPad, CGamepads::kButtonStart, 0x80);
    test::RunPass();
    EXPECT_TRUE(pPads->IsButtonPressed(0, CGamepads::kButtonStart));
    test::RunPass();
    EXPECT_TRUE(pPads->IsButtonDown(0, CGamepads::kButtonStart));
    EXPECT_FALSE(pPads->IsButtonPressed(0, CGamepads::kButtonStart));
    headless::SetJoystickButton(dwPad, CGamepads::kButtonStart, 0);
    test::RunPass();
    EXPECT_TRUE(pPads->IsButtonReleased(0, CGamepads::kButtonStart));
    EXPECT_FALSE(pPads->IsButtonDown(0, CGamepads::kButtonStart));
}

struct SPovCase {
    BYTE nHat;
    long lAngle;
    unsigned char nDirection;
};

void PrintTo(const SPovCase& c, std::ostream* pOut)
{
    *pOut << "hat " << int(c.nHat);
}

class HostGamepadPov : public HostGamepads, public ::testing::WithParamInterface<SPovCase> {};

TEST_P(HostGamepadPov, TheDPadGivesItsAngleAndDirection)
{
    const DWORD dwPad = Plug("Pad");
    CGamepads* pPads = ListPads();
    headless::SetJoystickHat(dwPad, 0, GetParam().nHat);
    test::RunPass();
    EXPECT_EQ(pPads->GetPovAngle(0), GetParam().lAngle);
    EXPECT_EQ(pPads->GetPovDirection(0), GetParam().nDirection);
}

INSTANTIATE_TEST_SUITE_P(Directions, HostGamepadPov,
                         ::testing::Values(SPovCase{0, -1, 0}, SPovCase{1, 0, 1}, SPovCase{1 | 2, 4500, 1 | 8},
                                           SPovCase{2, 9000, 8}, SPovCase{2 | 4, 13500, 2 | 8}, SPovCase{4, 18000, 2},
                                           SPovCase{4 | 8, 22500, 2 | 4}, SPovCase{8, 27000, 4},
                                           SPovCase{8 | 1, 31500, 1 | 4}, SPovCase{1 | 4, -1, 0}));

TEST_F(HostGamepads, AnOddPadIsCutToWhatItsStateHolds)
{
    const DWORD dwOdd = headless::AttachPad("Odd Pad", 0, 300, 9, false);
    CGamepads* pPads = ListPads();
    headless::SetJoystickButton(dwOdd, 31, 0x80);
    headless::SetJoystickButton(dwOdd, 32, 0x80);
    headless::SetJoystickHat(dwOdd, 0, 4);
    headless::SetJoystickHat(dwOdd, 8, 1);
    test::RunPass();
    ASSERT_TRUE(pPads->IsConnected(0));
    EXPECT_TRUE(pPads->IsButtonDown(0, 31));
    EXPECT_FALSE(pPads->IsButtonDown(0, 32)) << "beyond the 32 buttons of the state";
    for (int i = 0; i < CGamepads::kAxes; ++i)
        EXPECT_EQ(pPads->GetAxis(0, i), 0) << "no axes, axis " << i;
    EXPECT_EQ(pPads->GetPovAngle(0), 18000);
}

TEST_F(HostGamepads, TheLargerStateHoldsAPadsFirst128Buttons)
{
    const DWORD dwOdd = headless::AttachPad("Odd Pad", 3, 300, 9, false);
    headless::SetJoystickButton(dwOdd, 31, 0x80);
    headless::SetJoystickButton(dwOdd, 32, 0x80);
    headless::SetJoystickButton(dwOdd, 127, 0x80);
    headless::SetJoystickButton(dwOdd, 128, 0x80);
    headless::SetJoystickAxis(dwOdd, 2, 32767);
    headless::SetJoystickHat(dwOdd, 3, 2);
    IDirectInput7A* pDI = nullptr;
    ASSERT_EQ(DirectInputCreateEx(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput7A,
                                  reinterpret_cast<void**>(&pDI), nullptr),
              DI_OK);
    std::vector<DIDEVICEINSTANCEA> devices;
    auto collect = [](LPCDIDEVICEINSTANCEA pInstance, LPVOID pContext) -> BOOL {
        static_cast<std::vector<DIDEVICEINSTANCEA>*>(pContext)->push_back(*pInstance);
        return DIENUM_CONTINUE;
    };
    ASSERT_EQ(pDI->EnumDevices(DIDEVTYPE_JOYSTICK, collect, &devices, DIEDFL_ATTACHEDONLY), DI_OK);
    ASSERT_EQ(devices.size(), 1u);
    struct SFormat {
        const DIDATAFORMAT* pFormat;
        DWORD dwSize;
        int nButtons;
    };
    for (const SFormat& format : {SFormat{&c_dfDIJoystick, DWORD(sizeof(DIJOYSTATE)), 32},
                                  SFormat{&c_dfDIJoystick2, DWORD(sizeof(DIJOYSTATE2)), 128}}) {
        IDirectInputDevice7A* pDevice = nullptr;
        ASSERT_EQ(pDI->CreateDeviceEx(devices[0].guidInstance, IID_IDirectInputDevice7A,
                                      reinterpret_cast<void**>(&pDevice), nullptr),
                  DI_OK);
        EXPECT_EQ(pDevice->SetDataFormat(format.pFormat), DI_OK);
        EXPECT_EQ(pDevice->SetCooperativeLevel(test::MainWindow(), DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DI_OK);
        EXPECT_EQ(pDevice->Acquire(), DI_OK);
        // The state goes into a larger buffer, whose tail must stay as it was.
        unsigned char buffer[sizeof(DIJOYSTATE2) + 64];
        std::memset(buffer, 0xCD, sizeof buffer);
        EXPECT_EQ(pDevice->GetDeviceState(format.dwSize + 1, buffer), DIERR_INVALIDPARAM) << "the format's size only";
        ASSERT_EQ(pDevice->GetDeviceState(format.dwSize, buffer), DI_OK);
        DIJOYSTATE2 state;
        std::memset(&state, 0, sizeof state);
        std::memcpy(&state, buffer, format.dwSize);
        EXPECT_EQ(state.lZ, 65535) << "the third axis, in the default range";
        EXPECT_EQ(state.lRx, 0) << "no fourth axis";
        EXPECT_EQ(state.rgdwPOV[3], 9000u) << "the fourth hat, right";
        EXPECT_EQ(state.rgbButtons[31], 0x80);
        EXPECT_EQ(state.rgbButtons[32] != 0, format.nButtons > 32);
        if (format.nButtons > 32) {
            EXPECT_EQ(state.rgbButtons[127], 0x80);
            EXPECT_EQ(state.lVX, 0) << "no velocities";
            EXPECT_EQ(state.rglFSlider[1], 0) << "no forces";
        }
        for (size_t i = format.dwSize; i < sizeof buffer; ++i)
            ASSERT_EQ(buffer[i], 0xCD) << "nothing written past the state, byte " << i;
        pDevice->Release();
    }
    pDI->Release();
}

TEST_F(HostGamepads, MorePadsThanSlotsWaitForAFreeSlot)
{
    DWORD ids[CGamepads::kSlots + 1];
    for (int i = 0; i <= CGamepads::kSlots; ++i)
        ids[i] = Plug(("Pad " + std::to_string(i)).c_str());
    CGamepads* pPads = ListPads();
    test::RunPass();
    EXPECT_EQ(pPads->GetCount(), CGamepads::kSlots);
    EXPECT_STREQ(pPads->GetName(CGamepads::kSlots - 1), ("Pad " + std::to_string(CGamepads::kSlots - 1)).c_str());
    headless::DetachJoystick(ids[3]);
    test::RunPass();
    EXPECT_TRUE(pPads->IsUnplugged(3));
    EXPECT_FALSE(pPads->IsConnected(3)) << "a slot left is taken again only from the next frame";
    RunUntilSearched();
    EXPECT_STREQ(pPads->GetName(3), ("Pad " + std::to_string(CGamepads::kSlots)).c_str());
    EXPECT_EQ(pPads->GetCount(), CGamepads::kSlots);
}

struct SSetUpCase {
    const char* szCall;
    // Whether the pad is taken all the same.
    bool bTaken;
};

void PrintTo(const SSetUpCase& c, std::ostream* pOut)
{
    *pOut << c.szCall;
}

class HostGamepadSetUp : public HostGamepads, public ::testing::WithParamInterface<SSetUpCase> {};

TEST_P(HostGamepadSetUp, APadThatCannotBeSetUpIsTriedAgainAtTheNextSearch)
{
    const DWORD dwPad = Plug("Pad A");
    headless::SetJoystickButton(dwPad, CGamepads::kButtonY, 0x80);
    headless::FailNextCalls((std::string(GetParam().szCall) + "/Pad A").c_str(), 1);
    CGamepads* pPads = ListPads();
    test::RunPass();
    EXPECT_EQ(pPads->GetCount(), GetParam().bTaken ? 1 : 0);
    EXPECT_EQ(headless::GetOpenJoysticks(), GetParam().bTaken ? 1 : 0) << "a refused device is released";
    EXPECT_EQ(pPads->IsButtonDown(0, CGamepads::kButtonY), GetParam().bTaken) << "its buttons count";
    RunUntilSearched();
    EXPECT_EQ(pPads->GetCount(), 1);
    EXPECT_STREQ(pPads->GetName(0), "Pad A");
    EXPECT_TRUE(pPads->IsButtonDown(0, CGamepads::kButtonY));
}

INSTANTIATE_TEST_SUITE_P(Steps, HostGamepadSetUp,
                         ::testing::Values(SSetUpCase{"IDirectInput7A::CreateDeviceEx", false},
                                           SSetUpCase{"IDirectInputDevice7A::SetDataFormat", false},
                                           SSetUpCase{"IDirectInputDevice7A::SetCooperativeLevel", false},
                                           SSetUpCase{"IDirectInputDevice7A::SetProperty", true}));

TEST_F(HostGamepads, WithoutDirectInputNoPadIsFound)
{
    Plug("Pad");
    headless::FailNextCalls("DirectInputCreateEx", 1);
    CGamepads* pPads = ListPads();
    test::RunPass();
    EXPECT_EQ(pPads->GetCount(), 0);
    EXPECT_EQ(headless::TakeDebugOutput(), "CGamepads: DirectInputCreateEx FAILED\n");
}

}  // namespace
