#pragma once
// What KERNEL32 offers the rest of the host beyond the Windows interface:
// finding a module's resources by type and name, for LoadImageA and LoadIconA.

#include "host/ResourceTable.h"
#include "win32/WinTypes.h"

namespace host {

// The resource of that type and name in the module, or null with the reason
// as a Windows error code in *pdwError. The name is a string or, as
// MAKEINTRESOURCE makes it, a number, which is found as "#number".
const SQuorvelResource* FindModuleResource(HMODULE hModule, const char* szType, LPCSTR lpName, DWORD* pdwError);

}  // namespace host
