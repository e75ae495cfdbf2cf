#include "CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace host {

namespace {

// iconv converters are costly to open and cheap to reuse; the host is used from
// the program's one thread, so one of each kind serves every call.
class CConverter {
public:
    explicit CConverter(const char* pTarget) : m_cd(iconv_open(pTarget, "CP932")) {}
    ~CConverter()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    CConverter(const CConverter&) = delete;
    CConverter& operator=(const CConverter&) = delete;

    // Converts the bytes, turning each byte that does not decode into the
    // replacement given, and hands the output on to put(bytes, count) in
    // pieces; false when put refuses one.
    template <typename FPut>
    bool Convert(const char* pText, size_t nBytes, const std::string& replacement, FPut put)
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            return true;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* pIn = const_cast<char*>(pText);
        size_t nInLeft = nBytes;
        char buffer[256];
        while (nInLeft > 0) {
            char* pOut = buffer;
            size_t nOutLeft = sizeof buffer;
            size_t nResult = iconv(m_cd, &pIn, &nInLeft, &pOut, &nOutLeft);
            if (!put(buffer, size_t(pOut - buffer)))
                return false;
            if (nResult == size_t(-1) && errno != E2BIG) {
                // EILSEQ or a lead byte cut off at the end (EINVAL): skip one byte.
                if (!put(replacement.data(), replacement.size()))
                    return false;
                ++pIn;
                --nInLeft;
                iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
            }
        }
        return true;
    }

    std::string Convert(const char* pText, size_t nBytes, const std::string& replacement)
    {
        std::string out;
        Convert(pText, nBytes, replacement, [&out](const char* p, size_t n) {
            out.append(p, n);
            return true;
        });
        return out;
    }

private:
    iconv_t m_cd;
};

CConverter& Utf32Converter()
{
    static CConverter s_converter("UTF-32LE");
    return s_converter;
}

const std::string& Utf32Replacement()
{
    static const std::string s_replacement("\xFD\xFF\x00\x00", 4);
    return s_replacement;
}

}  // namespace

std::u32string Cp932ToUtf32(const char* pText, size_t nBytes)
{
    std::string bytes = Utf32Converter().Convert(pText, nBytes, Utf32Replacement());
    std::u32string text(bytes.size() / 4, U'\0');
    std::memcpy(&text[0], bytes.data(), text.size() * 4);
    return text;
}

size_t Cp932ToUtf32(const char* pText, size_t nBytes, char32_t* pOut, size_t nRoom)
{
    // UTF-32 comes out in whole characters, four bytes each.
    size_t nCount = 0;
    const bool bFits = Utf32Converter().Convert(pText, nBytes, Utf32Replacement(), [&](const char* p, size_t n) {
        if (nCount + n / 4 > nRoom)
            return false;
        std::memcpy(pOut + nCount, p, n);
        nCount += n / 4;
        return true;
    });
    return bFits ? nCount : nRoom + 1;
}

std::string Cp932ToUtf8(const char* pText)
{
    static CConverter s_converter("UTF-8");
    return s_converter.Convert(pText, std::strlen(pText), "\xEF\xBF\xBD");
}

}  // namespace host
