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
    // replacement given; returns the output.
    std::string Convert(const char* pText, size_t nBytes, const std::string& replacement)
    {
        std::string out;
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            return out;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* pIn = const_cast<char*>(pText);
        size_t nInLeft = nBytes;
        char buffer[256];
        while (nInLeft > 0) {
            char* pOut = buffer;
            size_t nOutLeft = sizeof buffer;
            size_t nResult = iconv(m_cd, &pIn, &nInLeft, &pOut, &nOutLeft);
            out.append(buffer, size_t(pOut - buffer));
            if (nResult == size_t(-1) && errno != E2BIG) {
                // EILSEQ or a lead byte cut off at the end (EINVAL): skip one byte.
                out += replacement;
                ++pIn;
                --nInLeft;
                iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
            }
        }
        return out;
    }

private:
    iconv_t m_cd;
};

}  // namespace

std::u32string Cp932ToUtf32(const char* pText, size_t nBytes)
{
    static CConverter s_converter("UTF-32LE");
    static const std::string s_replacement("\xFD\xFF\x00\x00", 4);
    std::string bytes = s_converter.Convert(pText, nBytes, s_replacement);
    std::u32string text(bytes.size() / 4, U'\0');
    std::memcpy(&text[0], bytes.data(), text.size() * 4);
    return text;
}

std::string Cp932ToUtf8(const char* pText)
{
    static CConverter s_converter("UTF-8");
    return s_converter.Convert(pText, std::strlen(pText), "\xEF\xBF\xBD");
}

}  // namespace host
