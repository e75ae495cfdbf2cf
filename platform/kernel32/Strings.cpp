// Byte strings: lengths count bytes, so a double-byte character counts two;
// and their conversion into wide strings.

#include "core/CodePage.h"
#include "core/Trace.h"
#include "win32/Kernel32.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int WINAPI lstrlenA(LPCSTR lpString)
{
    // Windows answers 0 for a null string instead of faulting.
    if (lpString == nullptr)
        return 0;
    return int(std::strlen(lpString));
}

namespace {

int Fail(DWORD dwError)
{
    return host::FailWithError(host::EService::kKernel32, "MultiByteToWideChar", dwError, 0);
}

// Characters of the text, decoded on the stack while they fit.
struct SDecoded {
    char32_t shortText[256];
    std::vector<char32_t> longText;
    const char32_t* pText = shortText;
    size_t nLength = 0;
    bool bValid = true;
};

void Decode(UINT nCodePage, const char* pText, size_t nBytes, SDecoded& decoded)
{
    auto decode = [&](char32_t* pOut, size_t nRoom) {
        return nCodePage == CP_UTF8 ? host::Utf8ToUtf32(pText, nBytes, pOut, nRoom, &decoded.bValid)
                                    : host::Cp932ToUtf32(pText, nBytes, pOut, nRoom, &decoded.bValid);
    };
    decoded.nLength = decode(decoded.shortText, sizeof decoded.shortText / sizeof decoded.shortText[0]);
    if (decoded.nLength <= sizeof decoded.shortText / sizeof decoded.shortText[0])
        return;
    // No text has more characters than bytes.
    decoded.longText.resize(nBytes);
    decoded.nLength = decode(decoded.longText.data(), decoded.longText.size());
    decoded.pText = decoded.longText.data();
}

}  // namespace

extern "C" int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr, int cbMultiByte,
                                          LPWSTR lpWideCharStr, int cchWideChar)
{
    if (lpMultiByteStr == nullptr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
        (cchWideChar > 0 && lpWideCharStr == nullptr))
        return Fail(ERROR_INVALID_PARAMETER);
    // The host's programs write code page 932, which is so its ANSI code page.
    if (CodePage == CP_ACP)
        CodePage = 932;
    if (CodePage != 932 && CodePage != CP_UTF8)
        return Fail(ERROR_INVALID_PARAMETER);
    const DWORD dwAllowed = CodePage == CP_UTF8 ? DWORD(MB_ERR_INVALID_CHARS)
                                                : DWORD(MB_PRECOMPOSED | MB_ERR_INVALID_CHARS);
    if ((dwFlags & ~dwAllowed) != 0)
        return Fail(ERROR_INVALID_FLAGS);

    // A length of -1 takes the text to its terminator, which is converted too.
    const size_t nBytes = cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : size_t(cbMultiByte);
    SDecoded decoded;
    Decode(CodePage, lpMultiByteStr, nBytes, decoded);
    if (!decoded.bValid && (dwFlags & MB_ERR_INVALID_CHARS) != 0)
        return Fail(ERROR_NO_UNICODE_TRANSLATION);

    // Characters beyond the basic plane take two units.
    size_t nUnits = 0;
    for (size_t i = 0; i < decoded.nLength; ++i)
        nUnits += decoded.pText[i] > 0xFFFF ? 2 : 1;
    if (nUnits > size_t(INT32_MAX))
        return Fail(ERROR_INVALID_PARAMETER);
    if (cchWideChar == 0)
        return int(nUnits);
    if (nUnits > size_t(cchWideChar))
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    WCHAR* pOut = lpWideCharStr;
    for (size_t i = 0; i < decoded.nLength; ++i) {
        const char32_t c = decoded.pText[i];
        if (c > 0xFFFF) {
            *pOut++ = WCHAR(0xD800 + ((c - 0x10000) >> 10));
            *pOut++ = WCHAR(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            *pOut++ = WCHAR(c);
        }
    }
    return int(nUnits);
}
