#include "Kernel32.h"

#include "../backends/Backend.h"
#include "CodePage.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// The program has one thread, but a last error is per thread on Windows.
thread_local DWORD t_dwLastError = 0;
}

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
    if (lpOutputString == nullptr)
        return;
    host::GetBackend().WriteDebugOutput(lpOutputString);

    // A developer who wants to watch the debugger stream names a place for it;
    // a player never sees it. The texts are code page 932, shown as UTF-8.
    static const char* s_pSink = std::getenv("QUORVEL_DEBUG_OUTPUT");
    if (s_pSink == nullptr || *s_pSink == '\0')
        return;
    std::string text = host::Cp932ToUtf8(lpOutputString);
    if (std::strcmp(s_pSink, "stderr") == 0) {
        std::fputs(text.c_str(), stderr);
        std::fflush(stderr);
        return;
    }
    if (FILE* pFile = std::fopen(s_pSink, "ab")) {
        std::fputs(text.c_str(), pFile);
        std::fclose(pFile);
    }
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
