// The keyboard and joystick poller: DirectInput set up when the object is
// listed, both devices read once per frame, and the frame's edges answered
// from this frame's state and the last.

#include "quorvelLibrary.h"

#include <cstring>

namespace quorvelLibrary {

namespace {

// The debugger texts, in code page 932.
// DirectInputの初期化に失敗しました
const char kTextDirectInputFailed[] =
    "DirectInput\x82\xCC\x8F\x89\x8A\xFA\x89\xBB\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// DirectInputDeviceの初期化に失敗しました
const char kTextDeviceFailed[] =
    "DirectInputDevice\x82\xCC\x8F\x89\x8A\xFA\x89\xBB\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// キーボード・データ形式の設定に失敗しました
const char kTextKeyboardFormatFailed[] =
    "\x83\x4C\x81\x5B\x83\x7B\x81\x5B\x83\x68\x81\x45\x83\x66\x81\x5B\x83\x5E\x8C\x60\x8E\xAE\x82\xCC\x90\xDD\x92"
    "\xE8\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// キーボード・デバイスの協調レベルの設定に失敗しました
const char kTextKeyboardLevelFailed[] =
    "\x83\x4C\x81\x5B\x83\x7B\x81\x5B\x83\x68\x81\x45\x83\x66\x83\x6F\x83\x43\x83\x58\x82\xCC\x8B\xA6\x92\xB2\x83"
    "\x8C\x83\x78\x83\x8B\x82\xCC\x90\xDD\x92\xE8\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD";

// Both devices are shared with other programs and report only while the
// window is in front.
const DWORD kCooperation = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND;

template <typename T>
void ReleaseInterface(T*& pInterface)
{
    if (pInterface != nullptr) {
        pInterface->Release();
        pInterface = nullptr;
    }
}

template <typename T>
void AddReference(T* pInterface)
{
    if (pInterface != nullptr)
        pInterface->AddRef();
}

bool IsKeyIndex(int nKey)
{
    return nKey >= 0 && nKey < 256;
}

bool IsButtonIndex(int nButton)
{
    return nButton >= 0 && nButton < 32;
}

}  // namespace

CInput::CInput() : m_pDI(nullptr), m_pKeyboard(nullptr), m_pJoystick(nullptr)
{
    std::memset(m_KeyState, 0, sizeof m_KeyState);
    std::memset(m_OldKeyState, 0, sizeof m_OldKeyState);
    std::memset(&m_JoyState, 0, sizeof m_JoyState);
    std::memset(&m_OldJoyState, 0, sizeof m_OldJoyState);
}

CInput::CInput(const CInput& other)
    : CGameObject(other), m_pDI(other.m_pDI), m_pKeyboard(other.m_pKeyboard), m_pJoystick(other.m_pJoystick)
{
    AddReference(m_pDI);
    AddReference(m_pKeyboard);
    AddReference(m_pJoystick);
    std::memcpy(m_KeyState, other.m_KeyState, sizeof m_KeyState);
    std::memcpy(m_OldKeyState, other.m_OldKeyState, sizeof m_OldKeyState);
    std::memcpy(&m_JoyState, &other.m_JoyState, sizeof m_JoyState);
    std::memcpy(&m_OldJoyState, &other.m_OldJoyState, sizeof m_OldJoyState);
}

CInput::~CInput()
{
    ReleaseInterface(m_pDI);
    ReleaseInterface(m_pKeyboard);
    ReleaseInterface(m_pJoystick);
}

CInput& CInput::operator=(const CInput& other)
{
    if (this == &other)
        return *this;
    // The source's references are taken before the target's go, since both
    // may be references on the same devices.
    AddReference(other.m_pDI);
    AddReference(other.m_pKeyboard);
    AddReference(other.m_pJoystick);
    ReleaseInterface(m_pDI);
    ReleaseInterface(m_pKeyboard);
    ReleaseInterface(m_pJoystick);
    m_pDI = other.m_pDI;
    m_pKeyboard = other.m_pKeyboard;
    m_pJoystick = other.m_pJoystick;
    std::memcpy(m_KeyState, other.m_KeyState, sizeof m_KeyState);
    std::memcpy(m_OldKeyState, other.m_OldKeyState, sizeof m_OldKeyState);
    std::memcpy(&m_JoyState, &other.m_JoyState, sizeof m_JoyState);
    std::memcpy(&m_OldJoyState, &other.m_OldJoyState, sizeof m_OldJoyState);
    return *this;
}

void CInput::Init()
{
    if (m_pDI != nullptr)
        return;
    if (FAILED(DirectInputCreateEx(GetHInstance(), DIRECTINPUT_VERSION, IID_IDirectInput7A,
                                   reinterpret_cast<void**>(&m_pDI), nullptr))) {
        m_pDI = nullptr;
        OutputDebugStringA(kTextDirectInputFailed);
        return;
    }
    if (FAILED(m_pDI->CreateDeviceEx(GUID_SysKeyboard, IID_IDirectInputDevice7A, reinterpret_cast<void**>(&m_pKeyboard),
                                     nullptr))) {
        m_pKeyboard = nullptr;
        OutputDebugStringA(kTextDeviceFailed);
        return;
    }
    if (FAILED(m_pKeyboard->SetDataFormat(&c_dfDIKeyboard))) {
        OutputDebugStringA(kTextKeyboardFormatFailed);
        return;
    }
    if (FAILED(m_pKeyboard->SetCooperativeLevel(GetHWnd(), kCooperation))) {
        OutputDebugStringA(kTextKeyboardLevelFailed);
        return;
    }
    m_pKeyboard->Acquire();

    EnumJoystickData data;
    data.pDI = m_pDI;
    data.ppJoystick = &m_pJoystick;
    if (m_pDI->EnumDevices(DIDEVTYPE_JOYSTICK, InitJoystickInput, &data, DIEDFL_ATTACHEDONLY) != DI_OK)
        ReleaseInterface(m_pJoystick);
}

BOOL CALLBACK CInput::InitJoystickInput(const DIDEVICEINSTANCEA* pInstance, void* pContext)
{
    EnumJoystickData* pData = static_cast<EnumJoystickData*>(pContext);
    IDirectInputDevice7A*& pJoystick = *pData->ppJoystick;
    if (pData->pDI->CreateDeviceEx(pInstance->guidInstance, IID_IDirectInputDevice7A,
                                   reinterpret_cast<void**>(&pJoystick), nullptr) != DI_OK) {
        OutputDebugStringA("IDirectInput7::CreateDeviceEx FAILED\n");
        pJoystick = nullptr;
        return DIENUM_CONTINUE;
    }
    if (pJoystick->SetDataFormat(&c_dfDIJoystick) != DI_OK) {
        OutputDebugStringA("IDirectInputDevice7::SetDataFormat FAILED\n");
        ReleaseInterface(pJoystick);
        return DIENUM_CONTINUE;
    }
    if (pJoystick->SetCooperativeLevel(GetHWnd(), kCooperation) != DI_OK) {
        OutputDebugStringA("IDirectInputDevice7::SetCooperativeLevel FAILED\n");
        ReleaseInterface(pJoystick);
        return DIENUM_CONTINUE;
    }
    // Both axes run from -1000 to 1000; a joystick that cannot have that
    // ends the search without one.
    DIPROPRANGE range;
    std::memset(&range, 0, sizeof range);
    range.diph.dwSize = sizeof range;
    range.diph.dwHeaderSize = sizeof range.diph;
    range.diph.dwHow = DIPH_BYOFFSET;
    range.lMin = -1000;
    range.lMax = 1000;
    const DWORD axes[] = {DIJOFS_X, DIJOFS_Y};
    for (DWORD dwAxis : axes) {
        range.diph.dwObj = dwAxis;
        if (FAILED(pJoystick->SetProperty(DIPROP_RANGE, &range.diph))) {
            OutputDebugStringA("IDirectInputDevice7::SetProperty(DIPH_RANGE) FAILED\n");
            ReleaseInterface(pJoystick);
            return DIENUM_STOP;
        }
    }
    return DIENUM_STOP;
}

void CInput::Exec()
{
    if (m_pKeyboard != nullptr) {
        m_pKeyboard->Acquire();
        std::memcpy(m_OldKeyState, m_KeyState, sizeof m_KeyState);
        m_pKeyboard->GetDeviceState(sizeof m_KeyState, m_KeyState);
    }
    if (m_pJoystick != nullptr) {
        m_pJoystick->Poll();
        m_pJoystick->Acquire();
        std::memcpy(&m_OldJoyState, &m_JoyState, sizeof m_JoyState);
        m_pJoystick->GetDeviceState(sizeof m_JoyState, &m_JoyState);
    }
}

bool CInput::IsKeyDown(int nKey)
{
    return m_pKeyboard != nullptr && IsKeyIndex(nKey) && (m_KeyState[nKey] & 0x80) != 0;
}

bool CInput::IsKeyPressed(int nKey)
{
    return IsKeyDown(nKey) && (m_OldKeyState[nKey] & 0x80) == 0;
}

bool CInput::IsKeyReleased(int nKey)
{
    return m_pKeyboard != nullptr && IsKeyIndex(nKey) && (m_KeyState[nKey] & 0x80) == 0 &&
           (m_OldKeyState[nKey] & 0x80) != 0;
}

unsigned char CInput::GetPovPosition()
{
    if (m_pJoystick == nullptr)
        return 0;
    unsigned char nDirection = 0;
    if (m_JoyState.lY < 0)
        nDirection |= 1;
    if (m_JoyState.lY > 0)
        nDirection |= 2;
    if (m_JoyState.lX < 0)
        nDirection |= 4;
    if (m_JoyState.lX > 0)
        nDirection |= 8;
    return nDirection;
}

bool CInput::IsButtonDown(int nButton)
{
    return m_pJoystick != nullptr && IsButtonIndex(nButton) && m_JoyState.rgbButtons[nButton] != 0;
}

bool CInput::IsButtonPressed(int nButton)
{
    return IsButtonDown(nButton) && m_OldJoyState.rgbButtons[nButton] == 0;
}

bool CInput::IsButtonReleased(int nButton)
{
    return m_pJoystick != nullptr && IsButtonIndex(nButton) && m_JoyState.rgbButtons[nButton] == 0 &&
           m_OldJoyState.rgbButtons[nButton] != 0;
}

}  // namespace quorvelLibrary
