#pragma once
// DirectInput's system mouse: the motion, the wheel and the buttons since
// the last read, in its standard data format while it is acquired.

#include "AcquiredDevice.h"
#include "backend_interface/Backend.h"
#include "win32/DirectInput.h"

namespace host {

class CMouseDevice final : public CAcquiredDevice {
public:
    CMouseDevice() = default;

    HRESULT WINAPI SetProperty(REFGUID rguidProp, LPCDIPROPHEADER pdiph) override;
    HRESULT WINAPI Acquire() override;
    HRESULT WINAPI GetDeviceState(DWORD cbData, LPVOID lpvData) override;
    HRESULT WINAPI SetDataFormat(LPCDIDATAFORMAT lpdf) override;
    HRESULT WINAPI Poll() override;

    static const char* MouseName() { return "Mouse"; }

private:
    ~CMouseDevice() override = default;
    bool ShouldFail(const char* szCall, HRESULT* pResult) const override;
    bool MayBeHeldInBackground() const override { return false; }

    bool m_bFormat = false;
    // The mouse as last read: the next read reports the motion since.
    SMouseReading m_last;
};

}  // namespace host
