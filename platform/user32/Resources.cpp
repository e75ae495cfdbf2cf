// Icons and cursors. The system's stock ones are fixed handles; a program's
// own icons are looked up among its resources.

#include "IconFile.h"
#include "Icons.h"
#include "core/Trace.h"
#include "kernel32/Kernel32Host.h"
#include "win32/Kernel32.h"
#include "win32/User32.h"

#include <new>
#include <set>

namespace {

struct SStockIcon {
} s_applicationIcon;
struct SStockCursor {
} s_arrowCursor;

// The icons LoadIconA has handed out, so that only those are read as resources.
std::set<const SQuorvelResource*>& LoadedIcons()
{
    static std::set<const SQuorvelResource*> s_icons;
    return s_icons;
}

// The size of a window's icon, as the system metric SM_CXICON gives it.
const int32_t kIconSide = 32;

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
    try {
        LoadedIcons().insert(pIcon);
    } catch (const std::bad_alloc&) {
        return host::FailWithError(host::EService::kUser32, "LoadIconA", ERROR_NOT_ENOUGH_MEMORY, nullptr);
    }
    return reinterpret_cast<HICON>(const_cast<SQuorvelResource*>(pIcon));
}

extern "C" HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName)
{
    if (hInstance == nullptr && lpCursorName == IDC_ARROW)
        return reinterpret_cast<HCURSOR>(&s_arrowCursor);
    return host::FailWithError(host::EService::kUser32, "LoadCursorA", ERROR_RESOURCE_NAME_NOT_FOUND, nullptr);
}

namespace host {

bool GetIconPicture(HICON hIcon, SIcon& icon)
{
    icon = SIcon();
    const auto* pIcon = reinterpret_cast<const SQuorvelResource*>(hIcon);
    if (hIcon == nullptr || LoadedIcons().count(pIcon) == 0)
        return false;
    const char* szWhy = nullptr;
    if (DecodeIconResource(pIcon->pData, pIcon->nSize, kIconSide, icon, &szWhy))
        return true;
    QUORVEL_TRACE_FAILURE(EService::kUser32, "CreateWindowExA", "the class icon \"%s\" cannot be shown: %s",
                          pIcon->szName, szWhy);
    return false;
}

}  // namespace host
