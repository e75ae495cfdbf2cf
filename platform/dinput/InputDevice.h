#pragma once
// A DirectInput device: the system keyboard or one attached joystick, read as
// a whole state in a standard data format while it is acquired.

#include "backend_interface/Backend.h"
#include "core/ComObject.h"
#include "win32/DirectInput.h"

namespace host {

class CDirectInputDevice final
    : public CComObject<IDirectInputDevice7A, IID_IDirectInputDevice7A, EObjectFamily::kDirectInput> {
public:
    // The system keyboard.
    CDirectInputDevice();
    // A joystick, opened in the backend by the caller; the device closes it.
    explicit CDirectInputDevice(const SJoystickInfo& joystick);

    HRESULT WINAPI SetProperty(REFGUID rguidProp, LPCDIPROPHEADER pdiph) override;
    HRESULT WINAPI Acquire() override;
    HRESULT WINAPI Unacquire() override;
    HRESULT WINAPI GetDeviceState(DWORD cbData, LPVOID lpvData) override;
    HRESULT WINAPI SetDataFormat(LPCDIDATAFORMAT lpdf) override;
    HRESULT WINAPI SetCooperativeLevel(HWND hwnd, DWORD dwFlags) override;
    HRESULT WINAPI Poll() override;

    static const char* KeyboardName() { return "Keyboard"; }

private:
    ~CDirectInputDevice() override;
    bool ShouldFail(const char* szCall, HRESULT* pResult) const;
    bool IsForeground() const { return (m_dwLevel & DISCL_FOREGROUND) != 0; }
    bool HasFocus() const;
    // A foreground device loses its acquisition once its window has lost the
    // focus, and says so once (DIERR_INPUTLOST); after that it is not acquired.
    HRESULT CheckAcquired();
    // The axis of DIJOYSTATE at this offset, or -1 where the joystick has none.
    int AxisAt(DWORD dwOffset) const;
    LONG Scale(int nAxis, LONG nRaw) const;
    void FillJoystickState(DIJOYSTATE2& state) const;

    bool m_bJoystick;
    SJoystickInfo m_info;
    const DIDATAFORMAT* m_pFormat = nullptr;
    DWORD m_dwLevel = 0;
    HWND m_hWnd = nullptr;
    bool m_bAcquired = false;
    SJoystickReading m_reading = {};
    LONG m_lMin[SJoystickReading::kAxes];
    LONG m_lMax[SJoystickReading::kAxes];
};

}  // namespace host
