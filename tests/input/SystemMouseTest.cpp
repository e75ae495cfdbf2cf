// DirectInput's system mouse on the headless machine: the motion, the wheel
// and the buttons since the last read, as the host's controls move them.

#include "DirectInputTest.h"
#include "host/HostControl.h"

namespace headless = host::headless;

namespace {

// Each test opens the mouse on the fixture's window, moves the host's controls and checks what the
// device then reports. OpenMouse stops short of acquiring, because motion counts from the
// acquisition and a test may need to do something ahead of it. Read expects a successful read, so
// tests of refusals call GetDeviceState themselves.
class SystemMouse : public test::CDirectInputTest {
protected:
    void TearDown() override
    {
        // Null when a test ended before it had created the device.
        if (m_pMouse != nullptr)
            m_pMouse->Release();
        m_pMouse = nullptr;
        // The buttons are held by the host, not by the device, so one left down would still be
        // down for the next test.
        for (int nButton = 0; nButton < 3; ++nButton)
            headless::SetMouseButton(nButton, false);
        CDirectInputTest::TearDown();
    }
    // The mouse in its format, for the test's window, not yet acquired.
    bool OpenMouse()
    {
        if (m_pDI->CreateDeviceEx(GUID_SysMouse, IID_IDirectInputDevice7A, reinterpret_cast<void**>(&m_pMouse),
                                  nullptr) != DI_OK)
            return false;
        return m_pMouse->SetDataFormat(&c_dfDIMouse) == DI_OK &&
               m_pMouse->SetCooperativeLevel(m_hWnd, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND) == DI_OK;
    }
    DIMOUSESTATE Read()
    {
        DIMOUSESTATE state;
        // A field the read leaves unwritten then shows up as 0x55 bytes and cannot pass for a 0.
        std::memset(&state, 0x55, sizeof state);
        EXPECT_EQ(m_pMouse->GetDeviceState(sizeof state, &state), DI_OK);
        return state;
    }

    IDirectInputDevice7A* m_pMouse = nullptr;
};

TEST_F(SystemMouse, IsListedAsTheMouse)
{
    const std::vector<DIDEVICEINSTANCEA> mice = List(m_pDI, DIDEVTYPE_MOUSE);
    ASSERT_EQ(mice.size(), 1u);
    EXPECT_TRUE(mice[0].guidInstance == GUID_SysMouse);
    // The type is in the low byte alone; the bytes above it hold the subtype and flags.
    EXPECT_EQ(mice[0].dwDevType & 0xFF, DWORD(DIDEVTYPE_MOUSE));
    bool bAmongAll = false;
    for (const DIDEVICEINSTANCEA& device : List(m_pDI, 0))
        bAmongAll = bAmongAll || device.guidInstance == GUID_SysMouse;
    EXPECT_TRUE(bAmongAll);
}

TEST_F(SystemMouse, ReportsTheMotionSinceTheLastRead)
{
    // Gives the pointer a known place before the acquisition, from which the later moves are
    // reckoned.
    headless::MoveMouse(m_hWnd, 10, 10);
    ASSERT_TRUE(OpenMouse());
    ASSERT_EQ(m_pMouse->Acquire(), DI_OK);
    DIMOUSESTATE state = Read();
    EXPECT_EQ(state.lX, 0) << "what it did before the acquisition is not reported";
    EXPECT_EQ(state.lY, 0);
    // Two moves between reads add up: x goes 10, 25, 30 for +20 and y goes 10, 4, 0 for -10.
    headless::MoveMouse(m_hWnd, 25, 4);
    headless::MoveMouse(m_hWnd, 30, 0);
    state = Read();
    EXPECT_EQ(state.lX, 20);
    EXPECT_EQ(state.lY, -10);
    EXPECT_EQ(state.lZ, 0);
    state = Read();
    EXPECT_EQ(state.lX, 0) << "each motion is reported once";
    EXPECT_EQ(state.lY, 0);
    headless::TurnWheel(-2);
    state = Read();
    EXPECT_EQ(state.lZ, -2 * WHEEL_DELTA);
}

TEST_F(SystemMouse, ButtonsAreDownWithBitSeven)
{
    ASSERT_TRUE(OpenMouse());
    ASSERT_EQ(m_pMouse->Acquire(), DI_OK);
    // Button 1 stays up between two that are down, so a shifted index would show.
    headless::SetMouseButton(0, true);
    headless::SetMouseButton(2, true);
    DIMOUSESTATE state = Read();
    EXPECT_EQ(state.rgbButtons[0], 0x80);
    EXPECT_EQ(state.rgbButtons[1], 0x00);
    EXPECT_EQ(state.rgbButtons[2], 0x80);
    EXPECT_EQ(state.rgbButtons[3], 0x00);
    // Buttons are a state, not a change: button 2 must still read as down although nothing new
    // happened to it.
    headless::SetMouseButton(0, false);
    state = Read();
    EXPECT_EQ(state.rgbButtons[0], 0x00);
    EXPECT_EQ(state.rgbButtons[2], 0x80);
}

TEST_F(SystemMouse, RefusesWhatIsNotTheMousesFormat)
{
    // Not through OpenMouse, which would set the format whose absence is checked first.
    ASSERT_EQ(m_pDI->CreateDeviceEx(GUID_SysMouse, IID_IDirectInputDevice7A, reinterpret_cast<void**>(&m_pMouse),
                                    nullptr),
              DI_OK);
    EXPECT_EQ(m_pMouse->SetDataFormat(&c_dfDIKeyboard), DIERR_INVALIDPARAM);
    EXPECT_EQ(m_pMouse->SetDataFormat(&c_dfDIJoystick), DIERR_INVALIDPARAM);
    EXPECT_EQ(m_pMouse->SetCooperativeLevel(m_hWnd, DISCL_EXCLUSIVE | DISCL_BACKGROUND), DIERR_UNSUPPORTED);
    EXPECT_EQ(m_pMouse->Acquire(), DIERR_INVALIDPARAM) << "no format yet";
    ASSERT_EQ(m_pMouse->SetDataFormat(&c_dfDIMouse), DI_OK);
    ASSERT_EQ(m_pMouse->SetCooperativeLevel(m_hWnd, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    DIMOUSESTATE state;
    EXPECT_EQ(m_pMouse->GetDeviceState(sizeof state, &state), DIERR_NOTACQUIRED);
    ASSERT_EQ(m_pMouse->Acquire(), DI_OK);
    // The size must be exactly the format's 16 bytes: 15 is refused, and so are the 80 of a
    // joystick's state.
    EXPECT_EQ(m_pMouse->GetDeviceState(sizeof state - 1, &state), DIERR_INVALIDPARAM);
    EXPECT_EQ(m_pMouse->GetDeviceState(sizeof(DIJOYSTATE), &state), DIERR_INVALIDPARAM);
    EXPECT_EQ(m_pMouse->GetDeviceState(sizeof state, nullptr), DIERR_INVALIDPARAM);
}

TEST_F(SystemMouse, IsLostWithTheFocus)
{
    ASSERT_TRUE(OpenMouse());
    ASSERT_EQ(m_pMouse->Acquire(), DI_OK);
    headless::MoveFocusTo(nullptr);
    // The window has to handle its loss of the focus before the device is read.
    test::HandleMessages();
    DIMOUSESTATE state;
    // The loss is told once; after that the device is simply not acquired, and with the foreground
    // level it cannot be acquired again while another has the focus.
    EXPECT_EQ(m_pMouse->GetDeviceState(sizeof state, &state), DIERR_INPUTLOST);
    EXPECT_EQ(m_pMouse->GetDeviceState(sizeof state, &state), DIERR_NOTACQUIRED);
    EXPECT_EQ(m_pMouse->Acquire(), DIERR_OTHERAPPHASPRIO);
}

}  // namespace
