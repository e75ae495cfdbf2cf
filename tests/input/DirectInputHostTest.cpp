// DirectInput below the framework as only the host's controls show it:
// joysticks attached and moved, keys pressed, and the focus taken away.

#include "DirectInputTest.h"
#include "host/HostControl.h"

namespace headless = host::headless;

namespace test {

void BeginDirectInputTest()
{
    ASSERT_TRUE(headless::IsActive());
    headless::ClearFailures();
    headless::ReleaseAllKeys();
    headless::DetachAllJoysticks();
}

void EndDirectInputTest()
{
    EXPECT_EQ(host::GetLiveDirectInputObjects(), 0);
    EXPECT_EQ(headless::GetOpenJoysticks(), 0);
    headless::ClearFailures();
    headless::DetachAllJoysticks();
}

}  // namespace test

namespace {

class HostDirectInput : public test::CDirectInputTest {};

TEST_F(HostDirectInput, JoysticksAreListedInTheirOrder)
{
    headless::AttachJoystick("Pad A");
    headless::AttachJoystick("Pad B");
    const std::vector<DIDEVICEINSTANCEA> joysticks = List(m_pDI, DIDEVTYPE_JOYSTICK);
    ASSERT_EQ(joysticks.size(), 2u);
    EXPECT_STREQ(joysticks[0].tszInstanceName, "Pad A");
    EXPECT_STREQ(joysticks[1].tszInstanceName, "Pad B");
    EXPECT_EQ(joysticks[0].dwSize, sizeof(DIDEVICEINSTANCEA));
    EXPECT_EQ(GET_DIDEVICE_TYPE(joysticks[0].dwDevType), DIDEVTYPE_JOYSTICK);
    EXPECT_NE(joysticks[0].guidInstance, joysticks[1].guidInstance);
    EXPECT_EQ(joysticks[0].guidProduct, joysticks[1].guidProduct) << "two pads of one make";

    int nCalls = 0;
    auto stopAtOnce = [](LPCDIDEVICEINSTANCEA, LPVOID pContext) -> BOOL {
        ++*static_cast<int*>(pContext);
        return DIENUM_STOP;
    };
    EXPECT_EQ(m_pDI->EnumDevices(DIDEVTYPE_JOYSTICK, stopAtOnce, &nCalls, DIEDFL_ATTACHEDONLY), DI_OK);
    EXPECT_EQ(nCalls, 1);
}

TEST_F(HostDirectInput, AxesAreScaledIntoTheirRangeRoundedToTheNearest)
{
    const DWORD dwPad = headless::AttachJoystick("Pad A", 3, 8);
    const std::vector<DIDEVICEINSTANCEA> joysticks = List(m_pDI, DIDEVTYPE_JOYSTICK);
    ASSERT_EQ(joysticks.size(), 1u);
    IDirectInputDevice7A* pDevice = OpenJoystick(joysticks[0].guidInstance, -1000, 1000);
    ASSERT_NE(pDevice, nullptr);
    struct Case {
        LONG nRaw;
        LONG nScaled;
    };
    const Case cases[] = {{-32768, -1000}, {32767, 1000}, {0, 0}, {-1, 0}, {-33, -1}, {16384, 500}, {-16384, -500}};
    ASSERT_EQ(pDevice->Acquire(), DI_OK);
    for (const Case& c : cases) {
        headless::SetJoystickAxis(dwPad, 0, c.nRaw);
        headless::SetJoystickAxis(dwPad, 2, c.nRaw);
        ASSERT_EQ(pDevice->Poll(), DI_OK);
        DIJOYSTATE state;
        ASSERT_EQ(pDevice->GetDeviceState(sizeof state, &state), DI_OK);
        EXPECT_EQ(state.lX, c.nScaled) << c.nRaw;
        EXPECT_EQ(state.lZ, c.nScaled) << c.nRaw;
        EXPECT_EQ(state.lRx, 0) << "an axis the joystick lacks";
        EXPECT_EQ(state.rgdwPOV[0], 0xFFFFFFFFu) << "the hat is centred";
        EXPECT_EQ(state.rgdwPOV[1], 0xFFFFFFFFu) << "a hat it lacks";
    }
    pDevice->Release();
}

TEST_F(HostDirectInput, AnAxisWithoutARangeRunsFromZeroTo65535)
{
    const DWORD dwPad = headless::AttachJoystick("Pad A");
    const std::vector<DIDEVICEINSTANCEA> joysticks = List(m_pDI, DIDEVTYPE_JOYSTICK);
    IDirectInputDevice7A* pDevice = nullptr;
    ASSERT_EQ(m_pDI->CreateDeviceEx(joysticks.at(0).guidInstance, IID_IDirectInputDevice7A,
                                    reinterpret_cast<void**>(&pDevice), nullptr),
              DI_OK);
    ASSERT_EQ(pDevice->SetDataFormat(&c_dfDIJoystick), DI_OK);
    ASSERT_EQ(pDevice->SetCooperativeLevel(m_hWnd, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DI_OK);
    headless::SetJoystickAxis(dwPad, 0, -32768);
    headless::SetJoystickAxis(dwPad, 1, 32767);
    ASSERT_EQ(pDevice->Acquire(), DI_OK);
    DIJOYSTATE state;
    ASSERT_EQ(pDevice->GetDeviceState(sizeof state, &state), DI_OK);
    EXPECT_EQ(state.lX, 0);
    EXPECT_EQ(state.lY, 65535);
    DIPROPRANGE range;
    std::memset(&range, 0, sizeof range);
    range.diph.dwSize = sizeof range;
    range.diph.dwHeaderSize = sizeof range.diph;
    range.diph.dwHow = DIPH_BYOFFSET;
    range.diph.dwObj = DIJOFS_X;
    range.lMin = -10;
    range.lMax = 10;
    EXPECT_EQ(pDevice->SetProperty(DIPROP_RANGE, &range.diph), DIERR_ACQUIRED) << "not while acquired";
    EXPECT_EQ(pDevice->GetDeviceState(sizeof state - 1, &state), DIERR_INVALIDPARAM) << "the format's size only";
    pDevice->Release();
}

TEST_F(HostDirectInput, AForegroundDeviceLosesItsAcquisitionWithTheFocus)
{
    IDirectInputDevice7A* pKeyboard = OpenKeyboard();
    ASSERT_NE(pKeyboard, nullptr);
    BYTE state[256];
    ASSERT_EQ(pKeyboard->Acquire(), DI_OK);
    headless::PressKey(DIK_RETURN);
    ASSERT_EQ(pKeyboard->GetDeviceState(sizeof state, state), DI_OK);
    EXPECT_EQ(state[DIK_RETURN], 0x80);

    headless::MoveFocusTo(nullptr);
    test::HandleMessages();
    std::memset(state, 0x55, sizeof state);
    EXPECT_EQ(pKeyboard->GetDeviceState(sizeof state, state), DIERR_INPUTLOST);
    EXPECT_EQ(pKeyboard->GetDeviceState(sizeof state, state), DIERR_NOTACQUIRED);
    EXPECT_EQ(state[DIK_RETURN], 0x55) << "a failed read writes nothing";
    EXPECT_EQ(pKeyboard->Acquire(), DIERR_OTHERAPPHASPRIO);

    headless::MoveFocusTo(m_hWnd);
    test::HandleMessages();
    EXPECT_EQ(pKeyboard->Acquire(), DI_OK);
    EXPECT_EQ(pKeyboard->GetDeviceState(sizeof state, state), DI_OK);
    pKeyboard->Release();
}

TEST_F(HostDirectInput, ABackgroundDeviceReportsWithoutTheFocus)
{
    const DWORD dwPad = headless::AttachJoystick("Pad A");
    const std::vector<DIDEVICEINSTANCEA> joysticks = List(m_pDI, DIDEVTYPE_JOYSTICK);
    IDirectInputDevice7A* pDevice = nullptr;
    ASSERT_EQ(m_pDI->CreateDeviceEx(joysticks.at(0).guidInstance, IID_IDirectInputDevice7A,
                                    reinterpret_cast<void**>(&pDevice), nullptr),
              DI_OK);
    ASSERT_EQ(pDevice->SetDataFormat(&c_dfDIJoystick), DI_OK);
    ASSERT_EQ(pDevice->SetCooperativeLevel(m_hWnd, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DI_OK);
    headless::MoveFocusTo(nullptr);
    test::HandleMessages();
    ASSERT_EQ(pDevice->Acquire(), DI_OK);
    headless::SetJoystickButton(dwPad, 4, 0x80);
    EXPECT_EQ(pDevice->Poll(), DI_OK);
    DIJOYSTATE state;
    ASSERT_EQ(pDevice->GetDeviceState(sizeof state, &state), DI_OK);
    EXPECT_EQ(state.rgbButtons[4], 0x80);
    headless::DetachJoystick(dwPad);
    EXPECT_EQ(pDevice->Poll(), DIERR_INPUTLOST) << "unplugged";
    EXPECT_EQ(pDevice->Acquire(), DIERR_UNPLUGGED);
    pDevice->Release();
}

}  // namespace

TEST_F(HostDirectInput, OnlyAJoystickMayBeHeldForItselfInTheBackground)
{
    headless::AttachJoystick("Pad A");
    const std::vector<DIDEVICEINSTANCEA> joysticks = List(m_pDI, DIDEVTYPE_JOYSTICK);
    ASSERT_EQ(joysticks.size(), 1u);
    const struct {
        GUID m_guid;
        HRESULT m_hrExpected;
    } kDevices[] = {
        {GUID_SysKeyboard, DIERR_UNSUPPORTED}, {GUID_SysMouse, DIERR_UNSUPPORTED}, {joysticks[0].guidInstance, DI_OK}};
    for (const auto& device : kDevices) {
        IDirectInputDevice7A* pDevice = nullptr;
        ASSERT_EQ(m_pDI->CreateDeviceEx(device.m_guid, IID_IDirectInputDevice7A, reinterpret_cast<void**>(&pDevice),
                                        nullptr),
                  DI_OK);
        EXPECT_EQ(pDevice->SetCooperativeLevel(m_hWnd, DISCL_EXCLUSIVE | DISCL_BACKGROUND), device.m_hrExpected);
        EXPECT_EQ(pDevice->SetCooperativeLevel(m_hWnd, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DI_OK);
        pDevice->Release();
    }
}
