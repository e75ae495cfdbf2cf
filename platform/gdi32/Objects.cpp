// Selecting, deleting and describing GDI objects.

#include "DeviceContext.h"
#include "core/Trace.h"
#include "win32/Kernel32.h"

using host::CDeviceContext;
using host::CGdiObject;
using host::EGdiKind;

extern "C" HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h)
{
    CDeviceContext* pContext = CDeviceContext::FromHandle(hdc);
    CGdiObject* pObject = CGdiObject::FromHandle(h);
    if (pContext == nullptr || pObject == nullptr || pObject->GetKind() == EGdiKind::kDeviceContext)
        return host::FailWithError(host::EService::kGdi32, "SelectObject", ERROR_INVALID_HANDLE, nullptr);
    return pContext->Select(pObject);
}

extern "C" BOOL WINAPI DeleteObject(HGDIOBJ ho)
{
    CGdiObject* pObject = CGdiObject::FromHandle(ho);
    if (pObject == nullptr || pObject->GetKind() == EGdiKind::kDeviceContext)
        return host::FailWithError(host::EService::kGdi32, "DeleteObject", ERROR_INVALID_HANDLE, FALSE);
    if (pObject->IsStock())
        return TRUE;
    if (pObject->GetSelections() > 0) {
        // A bitmap that a context draws on stays; other objects go when the
        // last context lets them go.
        if (pObject->GetKind() == EGdiKind::kBitmap)
            return FALSE;
        pObject->DeleteWhenDeselected();
        return TRUE;
    }
    delete pObject;
    return TRUE;
}

extern "C" int WINAPI GetObjectA(HANDLE h, int c, LPVOID pv)
{
    CGdiObject* pObject = CGdiObject::FromHandle(h);
    if (pObject == nullptr || pObject->GetKind() == EGdiKind::kDeviceContext)
        return host::FailWithError(host::EService::kGdi32, "GetObjectA", ERROR_INVALID_HANDLE, 0);
    return pObject->Describe(c, pv);
}
