#pragma once
// The KERNEL32 services the framework uses: sleeping, debugger output, the
// module handle and file name of the running program, the last error and byte strings.

#include "WinError.h"
#include "WinTypes.h"

extern "C" {
HOST_API void WINAPI Sleep(DWORD dwMilliseconds);
HOST_API void WINAPI OutputDebugStringA(LPCSTR lpOutputString);
HOST_API HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName);
HOST_API DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
HOST_API DWORD WINAPI GetLastError(void);
HOST_API void WINAPI SetLastError(DWORD dwErrCode);
HOST_API int WINAPI lstrlenA(LPCSTR lpString);
HOST_API int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr, int cbMultiByte,
                                        LPWSTR lpWideCharStr, int cchWideChar);
// Code page 932 and UTF-8; flags 0 or WC_NO_BEST_FIT_CHARS (the host has no
// best fit: a character code page 932 lacks becomes the default character,
// "?" unless given, and *lpUsedDefaultChar says so).
HOST_API int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                                        BOOL* lpUsedDefaultChar);
// Whether the byte opens a double-byte character of the ANSI code page.
HOST_API BOOL WINAPI IsDBCSLeadByte(BYTE TestChar);
// The ANSI code page, in which byte strings and WM_CHAR are read: 932 here.
HOST_API UINT WINAPI GetACP(void);
}

// The code pages a program's byte strings are read in: the system's ANSI code
// page, which is 932 on this host, 932 itself, and UTF-8.
#define CP_ACP 0
#define CP_UTF8 65001
#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_NO_BEST_FIT_CHARS 0x00000400

// The program's entry point; the host's main calls it as Windows does.
int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nShowCmd);

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5
#define SW_SHOWDEFAULT 10
