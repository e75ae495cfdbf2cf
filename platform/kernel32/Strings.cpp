// Byte strings: lengths count bytes, so a double-byte character counts two.

#include "win32/Kernel32.h"

#include <cstring>

extern "C" int WINAPI lstrlenA(LPCSTR lpString)
{
    // Windows answers 0 for a null string instead of faulting.
    if (lpString == nullptr)
        return 0;
    return int(std::strlen(lpString));
}
