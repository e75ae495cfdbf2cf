#include "DirectInputObject.h"

#include "InputDevice.h"
#include "InputFailures.h"
#include "MouseDevice.h"
#include "backend_interface/Backend.h"
#include "core/Failures.h"
#include "core/Trace.h"

#include <cstring>
#include <vector>

namespace host {

namespace {

// A joystick's instance identifier: this host's own, numbered by the backend's id.
const GUID kJoystickInstance = {0x00000000, 0x5155, 0x11D3, {0x8E, 0x9D, 'J', 'O', 'Y', 'S', 'T', 'K'}};

GUID JoystickInstance(uint32_t nId)
{
    GUID guid = kJoystickInstance;
    guid.Data1 = nId;
    return guid;
}

void CopyName(CHAR* pTarget, const std::string& name)
{
    std::strncpy(pTarget, name.c_str(), MAX_PATH - 1);
    pTarget[MAX_PATH - 1] = '\0';
}

DIDEVICEINSTANCEA DescribeKeyboard()
{
    DIDEVICEINSTANCEA instance;
    std::memset(&instance, 0, sizeof instance);
    instance.dwSize = sizeof instance;
    instance.guidInstance = GUID_SysKeyboard;
    instance.guidProduct = GUID_SysKeyboard;
    instance.dwDevType = DIDEVTYPE_KEYBOARD | (DIDEVTYPEKEYBOARD_PCENH << 8);
    CopyName(instance.tszInstanceName, CDirectInputDevice::KeyboardName());
    CopyName(instance.tszProductName, CDirectInputDevice::KeyboardName());
    return instance;
}

DIDEVICEINSTANCEA DescribeMouse()
{
    DIDEVICEINSTANCEA instance;
    std::memset(&instance, 0, sizeof instance);
    instance.dwSize = sizeof instance;
    instance.guidInstance = GUID_SysMouse;
    instance.guidProduct = GUID_SysMouse;
    instance.dwDevType = DIDEVTYPE_MOUSE;
    CopyName(instance.tszInstanceName, CMouseDevice::MouseName());
    CopyName(instance.tszProductName, CMouseDevice::MouseName());
    return instance;
}

DIDEVICEINSTANCEA DescribeJoystick(const SJoystickInfo& joystick)
{
    DIDEVICEINSTANCEA instance;
    std::memset(&instance, 0, sizeof instance);
    instance.dwSize = sizeof instance;
    instance.guidInstance = JoystickInstance(joystick.m_nId);
    static_assert(sizeof instance.guidProduct == sizeof joystick.m_product, "a product is 16 bytes");
    std::memcpy(&instance.guidProduct, joystick.m_product, sizeof instance.guidProduct);
    // A controller in the standard layout is a game pad; of another the host
    // knows only its axes and buttons.
    const DWORD dwSubtype = joystick.m_bStandard ? DIDEVTYPEJOYSTICK_GAMEPAD : DIDEVTYPEJOYSTICK_UNKNOWN;
    instance.dwDevType = DIDEVTYPE_JOYSTICK | (dwSubtype << 8) | DIDEVTYPE_HID;
    CopyName(instance.tszInstanceName, joystick.m_name);
    CopyName(instance.tszProductName, joystick.m_name);
    // The generic desktop page's game pad.
    instance.wUsagePage = 0x01;
    instance.wUsage = 0x05;
    return instance;
}

}  // namespace

HRESULT WINAPI CDirectInput::EnumDevices(DWORD dwDevType, LPDIENUMDEVICESCALLBACKA lpCallback, LPVOID pvRef,
                                         DWORD dwFlags)
{
    if (lpCallback == nullptr || (dwFlags & ~DWORD(DIEDFL_ATTACHEDONLY | DIEDFL_FORCEFEEDBACK)) != 0 ||
        dwDevType > DIDEVTYPE_JOYSTICK)
        return TraceResult(EService::kDinput, "IDirectInput7A::EnumDevices", DIERR_INVALIDPARAM);
    // Every device is attached; none of them has force feedback.
    std::vector<DIDEVICEINSTANCEA> devices;
    if ((dwFlags & DIEDFL_FORCEFEEDBACK) == 0) {
        if (dwDevType == 0 || dwDevType == DIDEVTYPE_MOUSE)
            devices.push_back(DescribeMouse());
        if (dwDevType == 0 || dwDevType == DIDEVTYPE_KEYBOARD)
            devices.push_back(DescribeKeyboard());
        if (dwDevType == 0 || dwDevType == DIDEVTYPE_JOYSTICK) {
            std::vector<SJoystickInfo> joysticks;
            GetBackend().ListJoysticks(joysticks);
            for (const SJoystickInfo& joystick : joysticks)
                devices.push_back(DescribeJoystick(joystick));
        }
    }
    for (const DIDEVICEINSTANCEA& device : devices) {
        if (lpCallback(&device, pvRef) == DIENUM_STOP)
            break;
    }
    // A failure on demand comes after the devices have been reported: the
    // case that leaves the caller with the most to undo.
    HRESULT hr = DIERR_GENERIC;
    if (ShouldFail("IDirectInput7A::EnumDevices", &hr))
        return TraceResult(EService::kDinput, "IDirectInput7A::EnumDevices", hr);
    return DI_OK;
}

HRESULT WINAPI CDirectInput::CreateDeviceEx(REFGUID rguid, REFIID riid, LPVOID* pvOut, LPUNKNOWN lpUnknownOuter)
{
    if (pvOut == nullptr)
        return TraceResult(EService::kDinput, "IDirectInput7A::CreateDeviceEx", DIERR_INVALIDPARAM);
    *pvOut = nullptr;
    if (lpUnknownOuter != nullptr)
        return TraceResult(EService::kDinput, "IDirectInput7A::CreateDeviceEx", DIERR_NOAGGREGATION);
    if (riid != IID_IDirectInputDevice7A)
        return TraceResult(EService::kDinput, "IDirectInput7A::CreateDeviceEx", DIERR_NOINTERFACE);
    const char* szCall = "IDirectInput7A::CreateDeviceEx";
    HRESULT hr = DIERR_DEVICENOTREG;
    if (rguid == GUID_SysKeyboard) {
        if (ShouldInputCallFail(szCall, CDirectInputDevice::KeyboardName(), &hr))
            return TraceResult(EService::kDinput, "IDirectInput7A::CreateDeviceEx", hr);
        *pvOut = static_cast<IDirectInputDevice7A*>(new CDirectInputDevice());
        return DI_OK;
    }
    if (rguid == GUID_SysMouse) {
        if (ShouldInputCallFail(szCall, CMouseDevice::MouseName(), &hr))
            return TraceResult(EService::kDinput, "IDirectInput7A::CreateDeviceEx", hr);
        *pvOut = static_cast<IDirectInputDevice7A*>(new CMouseDevice());
        return DI_OK;
    }
    std::vector<SJoystickInfo> joysticks;
    GetBackend().ListJoysticks(joysticks);
    for (const SJoystickInfo& joystick : joysticks) {
        if (JoystickInstance(joystick.m_nId) != rguid)
            continue;
        if (ShouldInputCallFail(szCall, joystick.m_name, &hr))
            return TraceResult(EService::kDinput, "IDirectInput7A::CreateDeviceEx", hr);
        if (!GetBackend().OpenJoystick(joystick.m_nId))
            return TraceResult(EService::kDinput, "IDirectInput7A::CreateDeviceEx", DIERR_DEVICENOTREG);
        *pvOut = static_cast<IDirectInputDevice7A*>(new CDirectInputDevice(joystick));
        return DI_OK;
    }
    return TraceResult(EService::kDinput, "IDirectInput7A::CreateDeviceEx", DIERR_DEVICENOTREG);
}

}  // namespace host

extern "C" HRESULT WINAPI DirectInputCreateEx(HINSTANCE hinst, DWORD dwVersion, REFIID riidltf, LPVOID* ppvOut,
                                              LPUNKNOWN punkOuter)
{
    if (ppvOut == nullptr)
        return host::TraceResult(host::EService::kDinput, "DirectInputCreateEx", DIERR_INVALIDPARAM);
    *ppvOut = nullptr;
    HRESULT hr = DIERR_GENERIC;
    if (host::ShouldFail("DirectInputCreateEx", &hr))
        return host::TraceResult(host::EService::kDinput, "DirectInputCreateEx", hr);
    if (punkOuter != nullptr)
        return host::TraceResult(host::EService::kDinput, "DirectInputCreateEx", DIERR_NOAGGREGATION);
    if (hinst == nullptr)
        return host::TraceResult(host::EService::kDinput, "DirectInputCreateEx", DIERR_INVALIDPARAM);
    // A program written for a DirectInput later than 7 expects what this one does not have.
    if (dwVersion < 0x0300)
        return host::TraceResult(host::EService::kDinput, "DirectInputCreateEx", DIERR_OLDDIRECTINPUTVERSION);
    if (dwVersion > 0x0700)
        return host::TraceResult(host::EService::kDinput, "DirectInputCreateEx", DIERR_BETADIRECTINPUTVERSION);
    if (riidltf != IID_IDirectInput7A)
        return host::TraceResult(host::EService::kDinput, "DirectInputCreateEx", DIERR_NOINTERFACE);
    *ppvOut = static_cast<IDirectInput7A*>(new host::CDirectInput());
    return DI_OK;
}
