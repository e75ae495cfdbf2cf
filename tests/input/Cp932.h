#pragma once
// The expected debugger texts are written here in UTF-8 and converted to code
// page 932 with iconv, apart from the framework's own bytes, so that a test
// proves those bytes are the Japanese text.

#include <iconv.h>

#include <string>

namespace test {

// The text in code page 932, or a note saying it could not be converted.
inline std::string Cp932(const std::string& utf8)
{
    iconv_t converter = iconv_open("CP932", "UTF-8");
    if (converter == iconv_t(-1))
        return "(no CP932 converter)";
    std::string in = utf8;
    std::string out(in.size() * 2 + 4, '\0');
    char* pIn = &in[0];
    char* pOut = &out[0];
    size_t nIn = in.size();
    size_t nOut = out.size();
    const size_t nResult = iconv(converter, &pIn, &nIn, &pOut, &nOut);
    iconv_close(converter);
    if (nResult == size_t(-1))
        return "(not convertible to CP932)";
    out.resize(out.size() - nOut);
    return out;
}

}  // namespace test
