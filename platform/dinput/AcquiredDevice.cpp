#include "AcquiredDevice.h"

#include "core/Trace.h"
#include "win32/User32.h"

namespace host {

namespace {

const char* const kSetCooperativeLevel = "IDirectInputDevice7A::SetCooperativeLevel";
const char* const kAcquire = "IDirectInputDevice7A::Acquire";

}  // namespace

HRESULT WINAPI CAcquiredDevice::SetCooperativeLevel(HWND hwnd, DWORD dwFlags)
{
    HRESULT hr = DIERR_INVALIDPARAM;
    if (ShouldFail(kSetCooperativeLevel, &hr))
        return TraceResult(EService::kDinput, kSetCooperativeLevel, hr);
    const DWORD dwSharing = dwFlags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
    const DWORD dwFocus = dwFlags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
    const DWORD dwKnown = DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_BACKGROUND;
    if ((dwFlags & ~dwKnown) != 0 || (dwSharing != DISCL_EXCLUSIVE && dwSharing != DISCL_NONEXCLUSIVE) ||
        (dwFocus != DISCL_FOREGROUND && dwFocus != DISCL_BACKGROUND))
        return TraceResult(EService::kDinput, kSetCooperativeLevel, DIERR_INVALIDPARAM);
    if (!IsWindow(hwnd))
        return TraceResult(EService::kDinput, kSetCooperativeLevel, DIERR_INVALIDPARAM);
    if (!MayBeHeldInBackground() && dwSharing == DISCL_EXCLUSIVE && dwFocus == DISCL_BACKGROUND)
        return TraceResult(EService::kDinput, kSetCooperativeLevel, DIERR_UNSUPPORTED);
    if (m_bAcquired)
        return TraceResult(EService::kDinput, kSetCooperativeLevel, DIERR_ACQUIRED);
    m_hWnd = hwnd;
    m_dwLevel = dwFlags;
    return DI_OK;
}

HRESULT WINAPI CAcquiredDevice::Unacquire()
{
    if (!m_bAcquired)
        return DI_NOEFFECT;
    m_bAcquired = false;
    return DI_OK;
}

bool CAcquiredDevice::HasFocus() const
{
    return m_hWnd != nullptr && GetFocus() == m_hWnd;
}

HRESULT CAcquiredDevice::CheckAcquired()
{
    if (!m_bAcquired)
        return DIERR_NOTACQUIRED;
    if (IsForeground() && !HasFocus()) {
        m_bAcquired = false;
        return DIERR_INPUTLOST;
    }
    return DI_OK;
}

HRESULT CAcquiredDevice::CheckAcquire(bool bFormatSet)
{
    HRESULT hr = DIERR_OTHERAPPHASPRIO;
    if (ShouldFail(kAcquire, &hr))
        return TraceResult(EService::kDinput, kAcquire, hr);
    // A device is acquired in its data format for its window.
    if (!bFormatSet || m_dwLevel == 0)
        return TraceResult(EService::kDinput, kAcquire, DIERR_INVALIDPARAM);
    if (IsForeground() && !HasFocus()) {
        m_bAcquired = false;
        return TraceResult(EService::kDinput, kAcquire, DIERR_OTHERAPPHASPRIO);
    }
    return m_bAcquired ? DI_NOEFFECT : DI_OK;
}

}  // namespace host
