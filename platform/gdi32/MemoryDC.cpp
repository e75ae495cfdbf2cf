// Memory device contexts: made compatible with the screen, drawing on the
// bitmap selected into them.

#include "DeviceContext.h"
#include "core/Failures.h"
#include "core/Trace.h"
#include "win32/Kernel32.h"

using host::CDeviceContext;

extern "C" HDC WINAPI CreateCompatibleDC(HDC hdc)
{
    // Every context here is compatible with the one screen, so the model
    // context only has to be a live one.
    if (hdc != nullptr && CDeviceContext::FromHandle(hdc) == nullptr)
        return host::FailWithError(host::EService::kGdi32, "CreateCompatibleDC", ERROR_INVALID_HANDLE, nullptr);
    if (host::ShouldFail("CreateCompatibleDC"))
        return host::FailWithError(host::EService::kGdi32, "CreateCompatibleDC", ERROR_NOT_ENOUGH_MEMORY, nullptr);
    CDeviceContext* pContext = CDeviceContext::CreateMemory();
    return pContext != nullptr ? pContext->GetDCHandle() : nullptr;
}

extern "C" BOOL WINAPI DeleteDC(HDC hdc)
{
    CDeviceContext* pContext = CDeviceContext::FromHandle(hdc);
    // A surface's context goes back through IDirectDrawSurface7::ReleaseDC.
    if (pContext == nullptr || !pContext->IsMemory())
        return host::FailWithError(host::EService::kGdi32, "DeleteDC", ERROR_INVALID_HANDLE, FALSE);
    delete pContext;
    return TRUE;
}
