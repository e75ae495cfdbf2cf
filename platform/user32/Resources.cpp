// Icons and cursors. The system's stock ones are fixed handles; a program's
// own icons are looked up among its resources.

#include "kernel32/Kernel32Host.h"
#include "win32/Kernel32.h"
#include "win32/User32.h"
#include "core/Trace.h"

namespace {

struct SStockIcon {
} s_applicationIcon;
struct SStockCursor {
} s_arrowCursor;

}  // namespace

extern "C" HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName)
{
    if (hInstance == nullptr && lpIconName == IDI_APPLICATION)
        return reinterpret_cast<HICON>(&s_applicationIcon);
    // An icon loaded this way is shared and never destroyed, so its handle
    // is the resource itself: loading it again gives the same handle.
    DWORD dwError = ERROR_RESOURCE_NAME_NOT_FOUND;
    const SQuorvelResource* pIcon =
        hInstance != nullptr ? host::FindModuleResource(hInstance, "ICON", lpIconName, &dwError) : nullptr;
    if (pIcon == nullptr)
        return host::FailWithError(host::EService::kUser32, "LoadIconA", dwError, nullptr);
    return reinterpret_cast<HICON>(const_cast<SQuorvelResource*>(pIcon));
}

extern "C" HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName)
{
    if (hInstance == nullptr && lpCursorName == IDC_ARROW)
        return reinterpret_cast<HCURSOR>(&s_arrowCursor);
    return host::FailWithError(host::EService::kUser32, "LoadCursorA", ERROR_RESOURCE_NAME_NOT_FOUND, nullptr);
}
