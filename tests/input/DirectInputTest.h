#pragma once
// What the DirectInput tests share, on the host and on the system: a plain
// window shown for the devices to cooperate with, and a DirectInput object.

#include "World.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace test {

// What the platform under test does around each DirectInput test: the host's
// controls start it with no key down and no joystick, and prove at its end
// that every object and joystick is let go; the system is taken as it is.
void BeginDirectInputTest();
void EndDirectInputTest();

class CDirectInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BeginDirectInputTest();
        const std::string name = std::string("dinput-") +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_hWnd = CreatePlainWindow(name.c_str());
        ASSERT_NE(m_hWnd, nullptr);
        ShowWindow(m_hWnd, SW_SHOWNORMAL);
        HandleMessages();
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
        HandleMessages();
        EndDirectInputTest();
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

    // The keyboard, in its data format and in the foreground of the test's window.
    IDirectInputDevice7A* OpenKeyboard()
    {
        IDirectInputDevice7A* pKeyboard = nullptr;
        EXPECT_EQ(m_pDI->CreateDeviceEx(GUID_SysKeyboard, IID_IDirectInputDevice7A,
                                        reinterpret_cast<void**>(&pKeyboard), nullptr),
                  DI_OK);
        if (pKeyboard == nullptr)
            return nullptr;
        EXPECT_EQ(pKeyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
        EXPECT_EQ(pKeyboard->SetCooperativeLevel(m_hWnd, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
        return pKeyboard;
    }

    HWND m_hWnd = nullptr;
    IDirectInput7A* m_pDI = nullptr;
};

}  // namespace test
