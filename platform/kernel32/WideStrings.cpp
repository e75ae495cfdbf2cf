// Wide strings written back as byte strings, in code page 932 or UTF-8, and
// the lead bytes of code page 932.

#include "core/CodePage.h"
#include "core/CodePageEncoder.h"
#include "core/Trace.h"
#include "win32/Kernel32.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

int Fail(DWORD dwError)
{
    return host::FailWithError(host::EService::kKernel32, "WideCharToMultiByte", dwError, 0);
}

}  // namespace

extern "C" int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                                          LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                                          BOOL* lpUsedDefaultChar)
{
    if (lpWideCharStr == nullptr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
        (cbMultiByte > 0 && lpMultiByteStr == nullptr))
        return Fail(ERROR_INVALID_PARAMETER);
    if (CodePage == CP_ACP)
        CodePage = 932;
    if (CodePage != 932 && CodePage != CP_UTF8)
        return Fail(ERROR_INVALID_PARAMETER);
    // UTF-8 has every character, so it takes no default one.
    if (CodePage == CP_UTF8 && (lpDefaultChar != nullptr || lpUsedDefaultChar != nullptr))
        return Fail(ERROR_INVALID_PARAMETER);
    if ((dwFlags & ~DWORD(WC_NO_BEST_FIT_CHARS)) != 0 || (CodePage == CP_UTF8 && dwFlags != 0))
        return Fail(ERROR_INVALID_FLAGS);

    size_t nUnits = 0;
    if (cchWideChar == -1) {
        while (lpWideCharStr[nUnits] != 0)
            ++nUnits;
        ++nUnits;
    } else {
        nUnits = size_t(cchWideChar);
    }
    std::vector<char32_t> text(nUnits);
    text.resize(host::Utf16ToUtf32(reinterpret_cast<const char16_t*>(lpWideCharStr), nUnits, text.data(), text.size()));
    std::string bytes;
    bool bUsedDefault = false;
    if (CodePage == CP_UTF8) {
        bytes = host::Utf32ToUtf8(text.data(), text.size());
    } else {
        const char* szDefault = lpDefaultChar != nullptr ? lpDefaultChar : "?";
        for (char32_t c : text) {
            if (!host::AppendCp932(c, bytes)) {
                bytes += szDefault[0];
                bUsedDefault = true;
            }
        }
    }
    if (lpUsedDefaultChar != nullptr)
        *lpUsedDefaultChar = bUsedDefault ? TRUE : FALSE;
    if (bytes.size() > size_t(INT32_MAX))
        return Fail(ERROR_INVALID_PARAMETER);
    if (cbMultiByte == 0)
        return int(bytes.size());
    if (bytes.size() > size_t(cbMultiByte))
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    bytes.copy(lpMultiByteStr, bytes.size());
    return int(bytes.size());
}

extern "C" BOOL WINAPI IsDBCSLeadByte(BYTE TestChar)
{
    // Code page 932's lead bytes; A0 to DF are the half-width katakana, one byte each.
    return (TestChar >= 0x81 && TestChar <= 0x9F) || (TestChar >= 0xE0 && TestChar <= 0xFC) ? TRUE : FALSE;
}

extern "C" UINT WINAPI GetACP(void)
{
    return 932;
}
