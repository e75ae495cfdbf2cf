#pragma once
// The DirectInput object: it lists the devices and makes device objects.

#include "DirectInput.h"

namespace host {

class CDirectInput final : public IDirectInput7A {
public:
    CDirectInput();

    HRESULT WINAPI QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG WINAPI AddRef() override;
    ULONG WINAPI Release() override;

    HRESULT WINAPI EnumDevices(DWORD dwDevType, LPDIENUMDEVICESCALLBACKA lpCallback, LPVOID pvRef,
                               DWORD dwFlags) override;
    HRESULT WINAPI CreateDeviceEx(REFGUID rguid, REFIID riid, LPVOID* pvOut, LPUNKNOWN lpUnknownOuter) override;

private:
    ~CDirectInput();

    ULONG m_nRefs = 1;
};

}  // namespace host
