#include "Kernel32Host.h"
#include "win32/Kernel32.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <string>

#ifdef __EMSCRIPTEN__
// A page holds one program, linked whole: its table, where it has one, is
// linked in with it, and its handle is a value of its own.
extern "C" const SQuorvelResource quorvelResourceTable[] __attribute__((weak));
#endif

namespace host {

namespace {

#ifdef __EMSCRIPTEN__

HMODULE ProgramHandle()
{
    static char s_program;
    return reinterpret_cast<HMODULE>(&s_program);
}

const SQuorvelResource* FindModuleTable(HMODULE hModule, DWORD& dwError)
{
    if (hModule == nullptr || hModule != ProgramHandle()) {
        dwError = ERROR_INVALID_HANDLE;
        return nullptr;
    }
    if (quorvelResourceTable == nullptr)
        dwError = ERROR_RESOURCE_DATA_NOT_FOUND;
    return quorvelResourceTable;
}

#else

// A module handle is the dynamic loader's record of a loaded object; only a
// record the loader still holds is looked into, so a stale or made-up handle
// is refused instead of followed.
link_map* FindLoadedModule(HMODULE hModule)
{
    if (hModule == nullptr)
        return nullptr;
    void* pProgram = reinterpret_cast<void*>(GetModuleHandleA(nullptr));
    link_map* pMap = nullptr;
    if (pProgram == nullptr || dlinfo(pProgram, RTLD_DI_LINKMAP, &pMap) != 0)
        return nullptr;
    for (; pMap != nullptr; pMap = pMap->l_next) {
        if (static_cast<void*>(pMap) == static_cast<void*>(hModule))
            return pMap;
    }
    return nullptr;
}

// The module's own table: the loader also finds a symbol of the same name in
// the objects the module depends on, and those resources are not the module's.
const SQuorvelResource* FindTable(link_map* pModule)
{
    void* pSymbol = dlsym(pModule, QUORVEL_RESOURCE_TABLE_SYMBOL);
    if (pSymbol == nullptr)
        return nullptr;
    Dl_info info;
    link_map* pOwner = nullptr;
    if (dladdr1(pSymbol, &info, reinterpret_cast<void**>(&pOwner), RTLD_DL_LINKMAP) == 0 || pOwner != pModule)
        return nullptr;
    return static_cast<const SQuorvelResource*>(pSymbol);
}

// The table of a module the loader holds.
const SQuorvelResource* FindModuleTable(HMODULE hModule, DWORD& dwError)
{
    link_map* pModule = FindLoadedModule(hModule);
    if (pModule == nullptr) {
        dwError = ERROR_INVALID_HANDLE;
        return nullptr;
    }
    const SQuorvelResource* pTable = FindTable(pModule);
    if (pTable == nullptr)
        dwError = ERROR_RESOURCE_DATA_NOT_FOUND;
    return pTable;
}

#endif

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// Resource names, like Windows', do not tell upper and lower case apart.
bool SameName(const char* pA, const char* pB)
{
    for (; *pA != '\0' && *pB != '\0'; ++pA, ++pB) {
        if (Upper(*pA) != Upper(*pB))
            return false;
    }
    return *pA == *pB;
}

}  // namespace

}  // namespace host

extern "C" HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName)
{
#ifdef __EMSCRIPTEN__
    // No other module is ever loaded.
    return lpModuleName == nullptr ? host::ProgramHandle() : nullptr;
#else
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
#endif
}

extern "C" DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize)
{
    std::string path;
#ifdef __EMSCRIPTEN__
    // A page's program lives at the root of its file system.
    if (hModule == nullptr || hModule == host::ProgramHandle())
        path = "/this.program";
#else
    const HMODULE hProgram = GetModuleHandleA(nullptr);
    if (hModule == nullptr || hModule == hProgram) {
        // The loader names the program itself with an empty name; the kernel
        // knows its whole path, through links, as Windows gives it.
        char szPath[4096];
        const ssize_t nLength = readlink("/proc/self/exe", szPath, sizeof szPath);
        if (nLength > 0 && size_t(nLength) < sizeof szPath)
            path.assign(szPath, size_t(nLength));
    } else if (link_map* pModule = host::FindLoadedModule(hModule)) {
        path = pModule->l_name != nullptr ? pModule->l_name : "";
    }
#endif
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (lpFilename == nullptr && nSize > 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A name longer than the buffer is cut to fit with its end, and the
    // buffer's size is returned, as Windows does since Vista.
    if (path.size() >= nSize) {
        if (nSize > 0) {
            path.copy(lpFilename, nSize - 1);
            lpFilename[nSize - 1] = '\0';
        }
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    path.copy(lpFilename, path.size());
    lpFilename[path.size()] = '\0';
    return DWORD(path.size());
}

namespace host {

const SQuorvelResource* FindModuleResource(HMODULE hModule, const char* szType, LPCSTR lpName, DWORD* pdwError)
{
    DWORD dwIgnored = 0;
    DWORD& dwError = pdwError != nullptr ? *pdwError : dwIgnored;
    if (lpName == nullptr || szType == nullptr) {
        dwError = ERROR_RESOURCE_NAME_NOT_FOUND;
        return nullptr;
    }
    const SQuorvelResource* pTable = FindModuleTable(hModule, dwError);
    if (pTable == nullptr)
        return nullptr;

    // A number travels in the pointer itself and is named "#number".
    std::string name;
    const uintptr_t nValue = reinterpret_cast<uintptr_t>(lpName);
    if ((nValue >> 16) == 0)
        name = "#" + std::to_string(nValue);
    else
        name = lpName;

    bool bTypeFound = false;
    for (const SQuorvelResource* pEntry = pTable; pEntry->szName != nullptr; ++pEntry) {
        if (!SameName(pEntry->szType, szType))
            continue;
        bTypeFound = true;
        if (SameName(pEntry->szName, name.c_str()))
            return pEntry;
    }
    dwError = bTypeFound ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND;
    return nullptr;
}

}  // namespace host
