#pragma once
// Conversions from the program's code page 932 byte strings, through glibc's
// iconv "CP932" (not "SHIFT_JIS", which decodes several bytes differently).

#include <string>

namespace host {

// Bytes that do not decode become U+FFFD, so a bad text still shows where it is.
std::u32string Cp932ToUtf32(const char* pText, size_t nBytes);
// The same into a buffer of nRoom characters, allocating nothing: the number
// of characters, or nRoom + 1 when they do not fit.
size_t Cp932ToUtf32(const char* pText, size_t nBytes, char32_t* pOut, size_t nRoom);
std::string Cp932ToUtf8(const char* pText);

}  // namespace host
