#include "win32/Kernel32.h"

#include "backend/Backend.h"
#include "core/DebugOutput.h"

#include <dlfcn.h>

namespace {
// The program has one thread, but a last error is per thread on Windows.
thread_local DWORD t_dwLastError = 0;
}  // namespace

extern "C" DWORD WINAPI GetLastError(void)
{
    return t_dwLastError;
}

extern "C" void WINAPI SetLastError(DWORD dwErrCode)
{
    t_dwLastError = dwErrCode;
}

extern "C" void WINAPI Sleep(DWORD dwMilliseconds)
{
    host::GetBackend().Sleep(dwMilliseconds);
}

extern "C" void WINAPI OutputDebugStringA(LPCSTR lpOutputString)
{
    if (lpOutputString != nullptr)
        host::WriteDebugOutput(lpOutputString);
}

extern "C" HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName)
{
    // The handle of the program itself is the dynamic loader's handle of the
    // main executable, so that its embedded resources can be found through it.
    static HMODULE s_hProgram = reinterpret_cast<HMODULE>(dlopen(nullptr, RTLD_LAZY));
    if (lpModuleName == nullptr)
        return s_hProgram;
    // Asking must not keep a module loaded, so the loader's count goes back.
    void* pModule = dlopen(lpModuleName, RTLD_LAZY | RTLD_NOLOAD);
    if (pModule != nullptr)
        dlclose(pModule);
    return reinterpret_cast<HMODULE>(pModule);
}
