#pragma once
// A DirectInput device: the system keyboard or one attached joystick, read as
// a whole state in a standard data format while it is acquired.

#include "AcquiredDevice.h"
#include "backend_interface/Backend.h"
#include "win32/DirectInput.h"

namespace host {

class CDirectInputDevice final : public CAcquiredDevice {
public:
    // The system keyboard.
    CDirectInputDevice();
    // A joystick, opened in the backend by the caller; the device closes it.
    explicit CDirectInputDevice(const SJoystickInfo& joystick);

    HRESULT WINAPI SetProperty(REFGUID rguidProp, LPCDIPROPHEADER pdiph) override;
    HRESULT WINAPI Acquire() override;
    HRESULT WINAPI GetDeviceState(DWORD cbData, LPVOID lpvData) override;
    HRESULT WINAPI SetDataFormat(LPCDIDATAFORMAT lpdf) override;
    HRESULT WINAPI Poll() override;

    static const char* KeyboardName() { return "Keyboard"; }

private:
    ~CDirectInputDevice() override;
    bool ShouldFail(const char* szCall, HRESULT* pResult) const override;
    bool MayBeHeldInBackground() const override { return m_bJoystick; }
    // The axis of DIJOYSTATE at this offset, or -1 where the joystick has none.
    int AxisAt(DWORD dwOffset) const;
    LONG Scale(int nAxis, LONG nRaw) const;
    void FillJoystickState(DIJOYSTATE2& state) const;

    bool m_bJoystick;
    SJoystickInfo m_info;
    const DIDATAFORMAT* m_pFormat = nullptr;
    SJoystickReading m_reading = {};
    LONG m_lMin[SJoystickReading::kAxes];
    LONG m_lMax[SJoystickReading::kAxes];
};

}  // namespace host
