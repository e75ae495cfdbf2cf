#pragma once
// DirectInput's system mouse: the motion, the wheel and the buttons since
// the last read, in its standard data format while it is acquired.

#include "backend_interface/Backend.h"
#include "core/ComObject.h"
#include "win32/DirectInput.h"

namespace host {

class CMouseDevice final
    : public CComObject<IDirectInputDevice7A, IID_IDirectInputDevice7A, EObjectFamily::kDirectInput> {
public:
    CMouseDevice() = default;

    HRESULT WINAPI SetProperty(REFGUID rguidProp, LPCDIPROPHEADER pdiph) override;
    HRESULT WINAPI Acquire() override;
    HRESULT WINAPI Unacquire() override;
    HRESULT WINAPI GetDeviceState(DWORD cbData, LPVOID lpvData) override;
    HRESULT WINAPI SetDataFormat(LPCDIDATAFORMAT lpdf) override;
    HRESULT WINAPI SetCooperativeLevel(HWND hwnd, DWORD dwFlags) override;
    HRESULT WINAPI Poll() override;

    static const char* MouseName() { return "Mouse"; }

private:
    ~CMouseDevice() override = default;
    bool ShouldFail(const char* szCall, HRESULT* pResult) const;
    bool IsForeground() const { return (m_dwLevel & DISCL_FOREGROUND) != 0; }
    bool HasFocus() const;
    HRESULT CheckAcquired();

    bool m_bFormat = false;
    DWORD m_dwLevel = 0;
    HWND m_hWnd = nullptr;
    bool m_bAcquired = false;
    // The mouse as last read: the next read reports the motion since.
    SMouseReading m_last;
};

}  // namespace host
