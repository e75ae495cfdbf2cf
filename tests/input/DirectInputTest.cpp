// DirectInput as a program sees it, below the framework, on the host and on
// the system: the keyboard it lists, its acquisition, and the factory's checks.
// Joysticks, keys and the focus, which only the host's controls can give a
// test, are in DirectInputHostTest.cpp.

#include "DirectInputTest.h"

#include "System.h"

namespace {

class DirectInput : public test::CDirectInputTest {};

TEST_F(DirectInput, TheKeyboardIsListedApartFromTheJoysticks)
{
    const std::vector<DIDEVICEINSTANCEA> keyboards = List(m_pDI, DIDEVTYPE_KEYBOARD);
    ASSERT_EQ(keyboards.size(), 1u);
    EXPECT_EQ(keyboards[0].guidInstance, GUID_SysKeyboard);
    EXPECT_EQ(m_pDI->EnumDevices(DIDEVTYPE_JOYSTICK, nullptr, nullptr, DIEDFL_ATTACHEDONLY), DIERR_INVALIDPARAM);
}

TEST_F(DirectInput, TheKeyboardIsAcquiredOnceItHasADataFormat)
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
    EXPECT_EQ(pKeyboard->GetDeviceState(sizeof state, state), DI_OK);
    // Wine answers a poll of any device with DI_OK; the documentation, as the
    // host, says DI_NOEFFECT for a device that needs no polling.
    EXPECT_EQ(pKeyboard->Poll(), test::kOnWindows ? DI_OK : DI_NOEFFECT) << "a keyboard needs no polling";
    EXPECT_EQ(pKeyboard->Unacquire(), DI_OK);
    EXPECT_EQ(pKeyboard->Unacquire(), DI_NOEFFECT);
    pKeyboard->Release();
}

TEST_F(DirectInput, TheFactoryChecksWhatItIsAskedFor)
{
    void* pObject = &pObject;
    EXPECT_EQ(DirectInputCreateEx(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput7A, &pObject, nullptr),
              DIERR_INVALIDPARAM);
    EXPECT_EQ(pObject, nullptr) << "emptied on failure";
    // Wine answers a version past its DirectInput 7 as the documentation words
    // DIERR_OLDDIRECTINPUTVERSION, "the application requires a newer version";
    // the host takes it for an unsupported prerelease.
    EXPECT_EQ(DirectInputCreateEx(GetModuleHandleA(nullptr), 0x0800, IID_IDirectInput7A, &pObject, nullptr),
              test::kOnWindows ? DIERR_OLDDIRECTINPUTVERSION : DIERR_BETADIRECTINPUTVERSION);
    EXPECT_EQ(DirectInputCreateEx(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInputDevice7A, &pObject,
                                  nullptr),
              DIERR_NOINTERFACE);
    EXPECT_EQ(m_pDI->CreateDeviceEx(IID_IDirectInput7A, IID_IDirectInputDevice7A, &pObject, nullptr),
              DIERR_DEVICENOTREG)
        << "no device of that identifier";
    EXPECT_EQ(pObject, nullptr);
}

}  // namespace
