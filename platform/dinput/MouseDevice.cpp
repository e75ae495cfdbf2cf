#include "MouseDevice.h"

#include "InputFailures.h"
#include "core/Trace.h"
#include "win32/User32.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace host {

namespace {

// The mouse's format as a program may spell it out instead of naming c_dfDIMouse.
bool IsMouseFormat(const DIDATAFORMAT& format)
{
    if (&format == &c_dfDIMouse)
        return true;
    if (format.dwFlags != c_dfDIMouse.dwFlags || format.dwDataSize != c_dfDIMouse.dwDataSize ||
        format.dwNumObjs != c_dfDIMouse.dwNumObjs || format.rgodf == nullptr)
        return false;
    for (DWORD i = 0; i < format.dwNumObjs; ++i) {
        const DIOBJECTDATAFORMAT& object = format.rgodf[i];
        const DIOBJECTDATAFORMAT& standard = c_dfDIMouse.rgodf[i];
        if (object.dwOfs != standard.dwOfs || object.dwType != standard.dwType || object.dwFlags != standard.dwFlags)
            return false;
    }
    return true;
}

LONG Clamped(int64_t nValue)
{
    return LONG(std::clamp<int64_t>(nValue, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

const char* const kSetProperty = "IDirectInputDevice7A::SetProperty";
const char* const kGetDeviceState = "IDirectInputDevice7A::GetDeviceState";
const char* const kSetDataFormat = "IDirectInputDevice7A::SetDataFormat";
const char* const kPoll = "IDirectInputDevice7A::Poll";

}  // namespace

bool CMouseDevice::ShouldFail(const char* szCall, HRESULT* pResult) const
{
    return ShouldInputCallFail(szCall, MouseName(), pResult);
}

HRESULT WINAPI CMouseDevice::SetDataFormat(LPCDIDATAFORMAT lpdf)
{
    HRESULT hr = DIERR_INVALIDPARAM;
    if (ShouldFail(kSetDataFormat, &hr))
        return TraceResult(EService::kDinput, kSetDataFormat, hr);
    if (lpdf == nullptr || lpdf->dwSize != sizeof(DIDATAFORMAT) || lpdf->dwObjSize != sizeof(DIOBJECTDATAFORMAT))
        return TraceResult(EService::kDinput, kSetDataFormat, DIERR_INVALIDPARAM);
    if (m_bAcquired)
        return TraceResult(EService::kDinput, kSetDataFormat, DIERR_ACQUIRED);
    if (!IsMouseFormat(*lpdf))
        return TraceResult(EService::kDinput, kSetDataFormat, DIERR_INVALIDPARAM);
    m_bFormat = true;
    return DI_OK;
}

HRESULT WINAPI CMouseDevice::SetProperty(REFGUID, LPCDIPROPHEADER pdiph)
{
    HRESULT hr = DIERR_INVALIDPARAM;
    if (ShouldFail(kSetProperty, &hr))
        return TraceResult(EService::kDinput, kSetProperty, hr);
    if (pdiph == nullptr)
        return TraceResult(EService::kDinput, kSetProperty, DIERR_INVALIDPARAM);
    // The mouse's axes have no range to set.
    return TraceResult(EService::kDinput, kSetProperty, DIERR_UNSUPPORTED);
}

HRESULT WINAPI CMouseDevice::Acquire()
{
    const HRESULT hr = CheckAcquire(m_bFormat);
    if (hr != DI_OK)
        return hr;
    // What the mouse did before it was acquired is not reported.
    GetBackend().ReadMouse(m_last);
    m_bAcquired = true;
    return DI_OK;
}

HRESULT WINAPI CMouseDevice::Poll()
{
    HRESULT hr = DIERR_INPUTLOST;
    if (ShouldFail(kPoll, &hr))
        return TraceResult(EService::kDinput, kPoll, hr);
    hr = CheckAcquired();
    if (FAILED(hr))
        return TraceResult(EService::kDinput, kPoll, hr);
    // The mouse reports by itself.
    return DI_NOEFFECT;
}

HRESULT WINAPI CMouseDevice::GetDeviceState(DWORD cbData, LPVOID lpvData)
{
    HRESULT hr = DIERR_INPUTLOST;
    if (ShouldFail(kGetDeviceState, &hr))
        return TraceResult(EService::kDinput, kGetDeviceState, hr);
    if (lpvData == nullptr || !m_bFormat || cbData != sizeof(DIMOUSESTATE))
        return TraceResult(EService::kDinput, kGetDeviceState, DIERR_INVALIDPARAM);
    hr = CheckAcquired();
    if (FAILED(hr))
        return TraceResult(EService::kDinput, kGetDeviceState, hr);
    SMouseReading now;
    GetBackend().ReadMouse(now);
    DIMOUSESTATE state;
    std::memset(&state, 0, sizeof state);
    state.lX = Clamped(now.m_nTravelX - m_last.m_nTravelX);
    state.lY = Clamped(now.m_nTravelY - m_last.m_nTravelY);
    state.lZ = Clamped((now.m_nNotches - m_last.m_nNotches) * WHEEL_DELTA);
    for (int i = 0; i < kMouseButtons; ++i)
        state.rgbButtons[i] = now.m_buttons[i] ? 0x80 : 0x00;
    m_last = now;
    std::memcpy(lpvData, &state, sizeof state);
    return DI_OK;
}

}  // namespace host
