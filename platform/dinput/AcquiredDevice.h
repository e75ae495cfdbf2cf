#pragma once
// What every DirectInput device of the host shares: the window and the
// cooperative level it is used with, and its acquisition, which a
// foreground device loses with its window's focus.

#include "core/ComObject.h"
#include "win32/DirectInput.h"

namespace host {

class CAcquiredDevice : public CComObject<IDirectInputDevice7A, IID_IDirectInputDevice7A, EObjectFamily::kDirectInput> {
public:
    HRESULT WINAPI SetCooperativeLevel(HWND hwnd, DWORD dwFlags) override;
    HRESULT WINAPI Unacquire() override;

protected:
    CAcquiredDevice() = default;
    ~CAcquiredDevice() override = default;

    // Whether a test has this call of this device fail, and with what.
    virtual bool ShouldFail(const char* szCall, HRESULT* pResult) const = 0;
    // Whether one program may hold the device for itself while it is in the
    // background: a joystick, not the keyboard or the mouse.
    virtual bool MayBeHeldInBackground() const = 0;
    bool IsForeground() const { return (m_dwLevel & DISCL_FOREGROUND) != 0; }
    bool HasFocus() const;
    // A foreground device loses its acquisition once its window has lost the
    // focus, and says so once (DIERR_INPUTLOST); after that it is not acquired.
    HRESULT CheckAcquired();
    // What Acquire checks first: a failure, DI_NOEFFECT when it is acquired
    // already, or DI_OK when the device may now be acquired.
    HRESULT CheckAcquire(bool bFormatSet);

    bool m_bAcquired = false;

private:
    DWORD m_dwLevel = 0;
    HWND m_hWnd = nullptr;
};

}  // namespace host
