#pragma once
// Conversions from the program's code page 932 byte strings, through glibc's
// iconv "CP932" (not "SHIFT_JIS", which decodes several bytes differently).

#include <string>

namespace host {

// Bytes that do not decode become U+FFFD, so a bad text still shows where it is.
std::u32string Cp932ToUtf32(const char* pText, size_t nBytes);
// The same into a buffer of nRoom characters, allocating nothing: the number
// of characters, or nRoom + 1 when they do not fit; *pbValid, where given,
// says whether every byte decoded.
size_t Cp932ToUtf32(const char* pText, size_t nBytes, char32_t* pOut, size_t nRoom, bool* pbValid = nullptr);
std::string Cp932ToUtf8(const char* pText);

// Bytes of UTF-8 as characters; each ill-formed sequence becomes one U+FFFD.
// The number of characters, or nRoom + 1 when they do not fit; *pbValid says
// whether every sequence was well formed.
size_t Utf8ToUtf32(const char* pText, size_t nBytes, char32_t* pOut, size_t nRoom, bool* pbValid);
// UTF-16 units as characters; a surrogate without its partner becomes U+FFFD.
size_t Utf16ToUtf32(const char16_t* pText, size_t nUnits, char32_t* pOut, size_t nRoom);
std::string Utf32ToUtf8(const char32_t* pText, size_t nLength);

}  // namespace host
