#include "InputDevice.h"

#include "InputFailures.h"
#include "KeyCodes.h"
#include "core/Trace.h"
#include "win32/User32.h"

#include <cstddef>
#include <cstring>

namespace host {

namespace {

// Until a range is set an axis reports DirectInput's own default, 0 to 65535.
const LONG kDefaultMin = 0;
const LONG kDefaultMax = 65535;

bool SameFormat(const DIDATAFORMAT& a, const DIDATAFORMAT& b)
{
    if (a.dwFlags != b.dwFlags || a.dwDataSize != b.dwDataSize || a.dwNumObjs != b.dwNumObjs || a.rgodf == nullptr)
        return false;
    for (DWORD i = 0; i < a.dwNumObjs; ++i) {
        const DIOBJECTDATAFORMAT& objectA = a.rgodf[i];
        const DIOBJECTDATAFORMAT& objectB = b.rgodf[i];
        if (objectA.dwOfs != objectB.dwOfs || objectA.dwType != objectB.dwType || objectA.dwFlags != objectB.dwFlags)
            return false;
        if ((objectA.pguid == nullptr) != (objectB.pguid == nullptr))
            return false;
        if (objectA.pguid != nullptr && *objectA.pguid != *objectB.pguid)
            return false;
    }
    return true;
}

// A hat as a point of view: hundredths of a degree clockwise from ahead, or
// 0xFFFFFFFF when it is centred.
DWORD PovFromHat(BYTE nHat)
{
    switch (nHat) {
    case 1:
        return 0;
    case 1 | 2:
        return 4500;
    case 2:
        return 9000;
    case 2 | 4:
        return 13500;
    case 4:
        return 18000;
    case 4 | 8:
        return 22500;
    case 8:
        return 27000;
    case 8 | 1:
        return 31500;
    default:
        return 0xFFFFFFFF;
    }
}

}  // namespace

CDirectInputDevice::CDirectInputDevice() : CDirectInputDevice(SJoystickInfo())
{
    m_bJoystick = false;
    m_info.m_name = KeyboardName();
}

CDirectInputDevice::CDirectInputDevice(const SJoystickInfo& joystick) : m_bJoystick(true), m_info(joystick)
{
    for (int i = 0; i < SJoystickReading::kAxes; ++i) {
        m_lMin[i] = kDefaultMin;
        m_lMax[i] = kDefaultMax;
    }
}

CDirectInputDevice::~CDirectInputDevice()
{
    if (m_bJoystick)
        GetBackend().CloseJoystick(m_info.m_nId);
}

bool CDirectInputDevice::ShouldFail(const char* szCall, HRESULT* pResult) const
{
    return ShouldInputCallFail(szCall, m_info.m_name, pResult);
}

HRESULT WINAPI CDirectInputDevice::SetDataFormat(LPCDIDATAFORMAT lpdf)
{
    HRESULT hr = DIERR_INVALIDPARAM;
    if (ShouldFail("IDirectInputDevice7A::SetDataFormat", &hr))
        return TraceResult(EService::kDinput, "IDirectInputDevice7A::SetDataFormat", hr);
    if (lpdf == nullptr || lpdf->dwSize != sizeof(DIDATAFORMAT) || lpdf->dwObjSize != sizeof(DIOBJECTDATAFORMAT))
        return TraceResult(EService::kDinput, "IDirectInputDevice7A::SetDataFormat", DIERR_INVALIDPARAM);
    if (m_bAcquired)
        return TraceResult(EService::kDinput, "IDirectInputDevice7A::SetDataFormat", DIERR_ACQUIRED);
    // Each device reads the standard formats of its kind: a joystick either state.
    const DIDATAFORMAT* formats[2] = {&c_dfDIKeyboard, nullptr};
    if (m_bJoystick) {
        formats[0] = &c_dfDIJoystick;
        formats[1] = &c_dfDIJoystick2;
    }
    for (const DIDATAFORMAT* pFormat : formats) {
        if (pFormat != nullptr && (lpdf == pFormat || SameFormat(*lpdf, *pFormat))) {
            m_pFormat = pFormat;
            return DI_OK;
        }
    }
    return TraceResult(EService::kDinput, "IDirectInputDevice7A::SetDataFormat", DIERR_INVALIDPARAM);
}

int CDirectInputDevice::AxisAt(DWORD dwOffset) const
{
    // X, Y, Z, Rx, Ry, Rz and the two sliders, four bytes each.
    if (dwOffset % 4 != 0 || dwOffset >= DIJOFS_POV(0))
        return -1;
    const int nAxis = int(dwOffset / 4);
    return nAxis < m_info.m_nAxes ? nAxis : -1;
}

HRESULT WINAPI CDirectInputDevice::SetProperty(REFGUID rguidProp, LPCDIPROPHEADER pdiph)
{
    HRESULT hr = DIERR_INVALIDPARAM;
    if (ShouldFail("IDirectInputDevice7A::SetProperty", &hr))
        return TraceResult(EService::kDinput, "IDirectInputDevice7A::SetProperty", hr);
    if (pdiph == nullptr)
        return TraceResult(EService::kDinput, "IDirectInputDevice7A::SetProperty", DIERR_INVALIDPARAM);
    if (&rguidProp != &DIPROP_RANGE)
        return TraceResult(EService::kDinput, "IDirectInputDevice7A::SetProperty", DIERR_UNSUPPORTED);
    if (pdiph->dwSize != sizeof(DIPROPRANGE) || pdiph->dwHeaderSize != sizeof(DIPROPHEADER))
        return TraceResult(EService::kDinput, "IDirectInputDevice7A::SetProperty", DIERR_INVALIDPARAM);
    if (!m_bJoystick)
        return TraceResult(EService::kDinput, "IDirectInputDevice7A::SetProperty", DIERR_UNSUPPORTED);
    if (m_bAcquired)
        return TraceResult(EService::kDinput, "IDirectInputDevice7A::SetProperty", DIERR_ACQUIRED);
    const DIPROPRANGE& range = *reinterpret_cast<const DIPROPRANGE*>(pdiph);
    if (range.lMin >= range.lMax)
        return TraceResult(EService::kDinput, "IDirectInputDevice7A::SetProperty", DIERR_INVALIDPARAM);
    if (pdiph->dwHow == DIPH_DEVICE) {
        if (pdiph->dwObj != 0)
            return TraceResult(EService::kDinput, "IDirectInputDevice7A::SetProperty", DIERR_INVALIDPARAM);
        for (int i = 0; i < SJoystickReading::kAxes; ++i) {
            m_lMin[i] = range.lMin;
            m_lMax[i] = range.lMax;
        }
        return DI_OK;
    }
    if (pdiph->dwHow != DIPH_BYOFFSET)
        return TraceResult(EService::kDinput, "IDirectInputDevice7A::SetProperty", DIERR_UNSUPPORTED);
    // Offsets are those of the data format, so there must be one.
    if (m_pFormat == nullptr)
        return TraceResult(EService::kDinput, "IDirectInputDevice7A::SetProperty", DIERR_INVALIDPARAM);
    const int nAxis = AxisAt(pdiph->dwObj);
    if (nAxis < 0)
        return TraceResult(EService::kDinput, "IDirectInputDevice7A::SetProperty", DIERR_OBJECTNOTFOUND);
    m_lMin[nAxis] = range.lMin;
    m_lMax[nAxis] = range.lMax;
    return DI_OK;
}

HRESULT WINAPI CDirectInputDevice::Acquire()
{
    const HRESULT hr = CheckAcquire(m_pFormat != nullptr);
    if (hr != DI_OK)
        return hr;
    // Acquiring reads the controls once, so that a state is there at once.
    if (m_bJoystick && !GetBackend().ReadJoystick(m_info.m_nId, m_reading))
        return TraceResult(EService::kDinput, "IDirectInputDevice7A::Acquire", DIERR_UNPLUGGED);
    m_bAcquired = true;
    return DI_OK;
}

HRESULT WINAPI CDirectInputDevice::Poll()
{
    HRESULT hr = DIERR_INPUTLOST;
    if (ShouldFail("IDirectInputDevice7A::Poll", &hr))
        return TraceResult(EService::kDinput, "IDirectInputDevice7A::Poll", hr);
    hr = CheckAcquired();
    if (FAILED(hr))
        return TraceResult(EService::kDinput, "IDirectInputDevice7A::Poll", hr);
    // The keyboard reports by itself; a joystick's controls are read here.
    if (!m_bJoystick)
        return DI_NOEFFECT;
    if (!GetBackend().ReadJoystick(m_info.m_nId, m_reading)) {
        m_bAcquired = false;
        return TraceResult(EService::kDinput, "IDirectInputDevice7A::Poll", DIERR_INPUTLOST);
    }
    return DI_OK;
}

LONG CDirectInputDevice::Scale(int nAxis, LONG nRaw) const
{
    // -32768..32767 onto the range, rounded to the nearest step.
    const int64_t nSpan = int64_t(m_lMax[nAxis]) - m_lMin[nAxis];
    const int64_t nScaled = ((int64_t(nRaw) + 32768) * nSpan + 32767) / 65535;
    return LONG(m_lMin[nAxis] + nScaled);
}

void CDirectInputDevice::FillJoystickState(DIJOYSTATE2& state) const
{
    std::memset(&state, 0, sizeof state);
    LONG* pAxes[SJoystickReading::kAxes] = {&state.lX,  &state.lY,  &state.lZ,           &state.lRx,
                                            &state.lRy, &state.lRz, &state.rglSlider[0], &state.rglSlider[1]};
    for (int i = 0; i < m_info.m_nAxes && i < SJoystickReading::kAxes; ++i)
        *pAxes[i] = Scale(i, m_reading.m_axes[i]);
    for (int i = 0; i < 4; ++i)
        state.rgdwPOV[i] = i < m_info.m_nHats ? PovFromHat(m_reading.m_hats[i]) : 0xFFFFFFFF;
    static_assert(sizeof state.rgbButtons == SJoystickReading::kButtons, "a reading holds DIJOYSTATE2's buttons");
    for (int i = 0; i < m_info.m_nButtons && i < SJoystickReading::kButtons; ++i)
        state.rgbButtons[i] = m_reading.m_buttons[i];
}

HRESULT WINAPI CDirectInputDevice::GetDeviceState(DWORD cbData, LPVOID lpvData)
{
    HRESULT hr = DIERR_INPUTLOST;
    if (ShouldFail("IDirectInputDevice7A::GetDeviceState", &hr))
        return TraceResult(EService::kDinput, "IDirectInputDevice7A::GetDeviceState", hr);
    if (lpvData == nullptr || m_pFormat == nullptr || cbData != m_pFormat->dwDataSize)
        return TraceResult(EService::kDinput, "IDirectInputDevice7A::GetDeviceState", DIERR_INVALIDPARAM);
    hr = CheckAcquired();
    if (FAILED(hr))
        return TraceResult(EService::kDinput, "IDirectInputDevice7A::GetDeviceState", hr);
    if (m_bJoystick) {
        // DIJOYSTATE is the first part of DIJOYSTATE2, its first 32 buttons included.
        static_assert(offsetof(DIJOYSTATE2, rgbButtons) == offsetof(DIJOYSTATE, rgbButtons) &&
                          sizeof(DIJOYSTATE) == offsetof(DIJOYSTATE2, rgbButtons) + 32,
                      "DIJOYSTATE begins DIJOYSTATE2");
        DIJOYSTATE2 state;
        FillJoystickState(state);
        std::memcpy(lpvData, &state, m_pFormat->dwDataSize);
    } else {
        ReadDirectInputKeys(GetBackend(), static_cast<BYTE*>(lpvData));
    }
    return DI_OK;
}

}  // namespace host
