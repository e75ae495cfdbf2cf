// The host's DirectInput as a program sees it, below the framework: the
// devices it lists, the foreground rule and the axis ranges.

#include "World.h"
#include "host/HostControl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using quorvelLibrary::CGameObject;
namespace headless = host::headless;

namespace {

class DirectInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless::IsActive());
        headless::ClearFailures();
        headless::ReleaseAllKeys();
        headless::DetachAllJoysticks();
        const std::string name = std::string("dinput-") +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_hWnd = test::CreatePlainWindow(name.c_str());
        ASSERT_NE(m_hWnd, nullptr);
        ShowWindow(m_hWnd, SW_SHOWNORMAL);
        test::HandleMessages();
        ASSERT_EQ(DirectInputCreateEx(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput7A,
                                      reinterpret_cast<void**>(&m_pDI), nullptr),
                  DI_OK);
    }
    void TearDown() override
    {
        if (m_pDI != nullptr)
            m_pDI->Release();
        if (m_hWnd != nullptr)
            DestroyWindow(m_hWnd);
        test::HandleMessages();
        EXPECT_EQ(host::GetLiveDirectInputObjects(), 0);
        EXPECT_EQ(headless::GetOpenJoysticks(), 0);
        headless::ClearFailures();
        headless::DetachAllJoysticks();
    }

    static std::vector<DIDEVICEINSTANCEA> List(IDirectInput7A* pDI, DWORD dwType)
    {
        std::vector<DIDEVICEINSTANCEA> devices;
        auto collect = [](LPCDIDEVICEINSTANCEA pInstance, LPVOID pContext) -> BOOL {
            static_cast<std::vector<DIDEVICEINSTANCEA>*>(pContext)->push_back(*pInstance);
            return DIENUM_CONTINUE;
        };
        EXPECT_EQ(pDI->EnumDevices(dwType, collect, &devices, DIEDFL_ATTACHEDONLY), DI_OK);
        return devices;
    }

    // A joystick device in the standard format, in the background, with a range set.
    IDirectInputDevice7A* OpenJoystick(const GUID& guidInstance, LONG lMin, LONG lMax)
    {
        IDirectInputDevice7A* pDevice = nullptr;
        EXPECT_EQ(m_pDI->CreateDeviceEx(guidInstance, IID_IDirectInputDevice7A, reinterpret_cast<void**>(&pDevice),
                                        nullptr),
                  DI_OK);
        if (pDevice == nullptr)
            return nullptr;
        EXPECT_EQ(pDevice->SetDataFormat(&c_dfDIJoystick), DI_OK);
        EXPECT_EQ(pDevice->SetCooperativeLevel(m_hWnd, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
        DIPROPRANGE range;
        std::memset(&range, 0, sizeof range);
        range.diph.dwSize = sizeof range;
        range.diph.dwHeaderSize = sizeof range.diph;
        range.diph.dwHow = DIPH_DEVICE;
        range.lMin = lMin;
        range.lMax = lMax;
        EXPECT_EQ(pDevice->SetProperty(DIPROP_RANGE, &range.diph), DI_OK);
        return pDevice;
    }

    HWND m_hWnd = nullptr;
    IDirectInput7A* m_pDI = nullptr;
};

TEST_F(DirectInput, JoysticksAreListedInTheirOrderAndTheKeyboardApart)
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

    const std::vector<DIDEVICEINSTANCEA> keyboards = List(m_pDI, DIDEVTYPE_KEYBOARD);
    ASSERT_EQ(keyboards.size(), 1u);
    EXPECT_EQ(keyboards[0].guidInstance, GUID_SysKeyboard);

    int nCalls = 0;
    auto stopAtOnce = [](LPCDIDEVICEINSTANCEA, LPVOID pContext) -> BOOL {
        ++*static_cast<int*>(pContext);
        return DIENUM_STOP;
    };
    EXPECT_EQ(m_pDI->EnumDevices(DIDEVTYPE_JOYSTICK, stopAtOnce, &nCalls, DIEDFL_ATTACHEDONLY), DI_OK);
    EXPECT_EQ(nCalls, 1);
    EXPECT_EQ(m_pDI->EnumDevices(DIDEVTYPE_JOYSTICK, nullptr, nullptr, DIEDFL_ATTACHEDONLY), DIERR_INVALIDPARAM);
}

TEST_F(DirectInput, AxesAreScaledIntoTheirRangeRoundedToTheNearest)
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

TEST_F(DirectInput, AnAxisWithoutARangeRunsFromZeroTo65535)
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

TEST_F(DirectInput, AForegroundDeviceLosesItsAcquisitionWithTheFocus)
{
    IDirectInputDevice7A* pKeyboard = nullptr;
    ASSERT_EQ(m_pDI->CreateDeviceEx(GUID_SysKeyboard, IID_IDirectInputDevice7A, reinterpret_cast<void**>(&pKeyboard),
                                    nullptr),
              DI_OK);
    BYTE state[256];
    EXPECT_EQ(pKeyboard->Acquire(), DIERR_INVALIDPARAM) << "no data format yet";
    ASSERT_EQ(pKeyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
    ASSERT_EQ(pKeyboard->SetCooperativeLevel(m_hWnd, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    EXPECT_EQ(pKeyboard->GetDeviceState(sizeof state, state), DIERR_NOTACQUIRED);
    ASSERT_EQ(pKeyboard->Acquire(), DI_OK);
    EXPECT_EQ(pKeyboard->Acquire(), DI_NOEFFECT);
    headless::PressKey(DIK_RETURN);
    ASSERT_EQ(pKeyboard->GetDeviceState(sizeof state, state), DI_OK);
    EXPECT_EQ(state[DIK_RETURN], 0x80);
    EXPECT_EQ(pKeyboard->Poll(), DI_NOEFFECT) << "a keyboard needs no polling";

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
    EXPECT_EQ(pKeyboard->Unacquire(), DI_OK);
    EXPECT_EQ(pKeyboard->Unacquire(), DI_NOEFFECT);
    pKeyboard->Release();
}

TEST_F(DirectInput, ABackgroundDeviceReportsWithoutTheFocus)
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

TEST_F(DirectInput, TheFactoryChecksWhatItIsAskedFor)
{
    void* pObject = &pObject;
    EXPECT_EQ(DirectInputCreateEx(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput7A, &pObject, nullptr),
              DIERR_INVALIDPARAM);
    EXPECT_EQ(pObject, nullptr) << "emptied on failure";
    EXPECT_EQ(DirectInputCreateEx(GetModuleHandleA(nullptr), 0x0800, IID_IDirectInput7A, &pObject, nullptr),
              DIERR_BETADIRECTINPUTVERSION);
    EXPECT_EQ(DirectInputCreateEx(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInputDevice7A, &pObject,
                                  nullptr),
              DIERR_NOINTERFACE);
    EXPECT_EQ(m_pDI->CreateDeviceEx(IID_IDirectInput7A, IID_IDirectInputDevice7A, &pObject, nullptr),
              DIERR_DEVICENOTREG)
        << "no device of that identifier";
    EXPECT_EQ(pObject, nullptr);
}

}  // namespace
