#include "win32/Kernel32.h"

#include "backend_interface/Backend.h"
#include "core/DebugOutput.h"
#include "core/LoadFailures.h"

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
    if (lpOutputString != nullptr) {
        host::WriteDebugOutput(lpOutputString);
        host::NoteDebugText(lpOutputString);
    }
}
