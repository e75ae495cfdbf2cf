#pragma once
// The DirectInput object: it lists the devices and makes device objects.

#include "core/ComObject.h"
#include "win32/DirectInput.h"

namespace host {

class CDirectInput final : public CComObject<IDirectInput7A, IID_IDirectInput7A, EObjectFamily::kDirectInput> {
public:
    HRESULT WINAPI EnumDevices(DWORD dwDevType, LPDIENUMDEVICESCALLBACKA lpCallback, LPVOID pvRef,
                               DWORD dwFlags) override;
    HRESULT WINAPI CreateDeviceEx(REFGUID rguid, REFIID riid, LPVOID* pvOut, LPUNKNOWN lpUnknownOuter) override;
};

}  // namespace host
