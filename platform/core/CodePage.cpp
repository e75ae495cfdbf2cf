#include "CodePage.h"

#ifdef QUORVEL_CP932_TABLE
// Generated at build time from the build machine's iconv, in the build folder.
#include <Cp932Table.h>
#else
#include <iconv.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace host {

namespace {

#ifdef QUORVEL_CP932_TABLE

// Where the C library has no code page 932, tables written from another
// machine's iconv decode it the same way, byte for byte and failure for failure.
class CConverter {
public:
    explicit CConverter(const char* pTarget) : m_bUtf8(std::strcmp(pTarget, "UTF-8") == 0) {}

    template <typename FPut>
    bool Convert(const char* pText, size_t nBytes, const std::string& replacement, FPut put)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(pText);
        size_t i = 0;
        while (i < nBytes) {
            int32_t nChar = cp932::kSingle[p[i]];
            size_t nTaken = 1;
            if (nChar == -2) {
                nChar = i + 1 < nBytes ? cp932::kPairs[cp932::kLeadRow[p[i]]][p[i + 1]] : 0;
                nTaken = 2;
                if (nChar == 0)
                    nChar = -1;
            }
            if (nChar < 0) {
                // As iconv is used: the byte that does not decode is skipped alone.
                if (!put(replacement.data(), replacement.size()))
                    return false;
                ++i;
                continue;
            }
            char out[4];
            if (!put(out, Encode(char32_t(nChar), out)))
                return false;
            i += nTaken;
        }
        return true;
    }

private:
    // The table's characters are all below U+10000.
    size_t Encode(char32_t c, char* pOut) const
    {
        if (!m_bUtf8) {
            for (int b = 0; b < 4; ++b)
                pOut[b] = char(uint32_t(c) >> (8 * b) & 0xFF);
            return 4;
        }
        if (c < 0x80) {
            pOut[0] = char(c);
            return 1;
        }
        if (c < 0x800) {
            pOut[0] = char(0xC0 | c >> 6);
            pOut[1] = char(0x80 | (c & 0x3F));
            return 2;
        }
        pOut[0] = char(0xE0 | c >> 12);
        pOut[1] = char(0x80 | (c >> 6 & 0x3F));
        pOut[2] = char(0x80 | (c & 0x3F));
        return 3;
    }

    bool m_bUtf8;
};

#else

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

private:
    iconv_t m_cd;
};

#endif

// The whole text converted, into one string.
std::string ConvertWhole(CConverter& converter, const char* pText, size_t nBytes, const std::string& replacement)
{
    std::string out;
    converter.Convert(pText, nBytes, replacement, [&out](const char* p, size_t n) {
        out.append(p, n);
        return true;
    });
    return out;
}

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
    std::string bytes = ConvertWhole(Utf32Converter(), pText, nBytes, Utf32Replacement());
    std::u32string text(bytes.size() / 4, U'\0');
    std::memcpy(&text[0], bytes.data(), text.size() * 4);
    return text;
}

size_t Cp932ToUtf32(const char* pText, size_t nBytes, char32_t* pOut, size_t nRoom, bool* pbValid)
{
    // UTF-32 comes out in whole characters, four bytes each.
    size_t nCount = 0;
    bool bValid = true;
    const bool bFits = Utf32Converter().Convert(pText, nBytes, Utf32Replacement(), [&](const char* p, size_t n) {
        if (p == Utf32Replacement().data())
            bValid = false;
        if (nCount + n / 4 > nRoom)
            return false;
        std::memcpy(pOut + nCount, p, n);
        nCount += n / 4;
        return true;
    });
    if (pbValid != nullptr)
        *pbValid = bValid;
    return bFits ? nCount : nRoom + 1;
}

std::string Cp932ToUtf8(const char* pText)
{
    static CConverter s_converter("UTF-8");
    return ConvertWhole(s_converter, pText, std::strlen(pText), "\xEF\xBF\xBD");
}

size_t Utf8ToUtf32(const char* pText, size_t nBytes, char32_t* pOut, size_t nRoom, bool* pbValid)
{
    const auto* p = reinterpret_cast<const unsigned char*>(pText);
    size_t nCount = 0;
    bool bValid = true;
    auto put = [&](char32_t c) {
        if (nCount < nRoom)
            pOut[nCount] = c;
        ++nCount;
    };
    size_t i = 0;
    while (i < nBytes) {
        const unsigned char nLead = p[i];
        if (nLead < 0x80) {
            put(nLead);
            ++i;
            continue;
        }
        // The length and the range of the second byte that keep a sequence
        // shortest and off the surrogates and below U+110000.
        int nFollowers = 0;
        unsigned char nLow = 0x80;
        unsigned char nHigh = 0xBF;
        char32_t c = 0;
        if (nLead >= 0xC2 && nLead <= 0xDF) {
            nFollowers = 1;
            c = nLead & 0x1F;
        } else if (nLead >= 0xE0 && nLead <= 0xEF) {
            nFollowers = 2;
            c = nLead & 0x0F;
            nLow = nLead == 0xE0 ? 0xA0 : 0x80;
            nHigh = nLead == 0xED ? 0x9F : 0xBF;
        } else if (nLead >= 0xF0 && nLead <= 0xF4) {
            nFollowers = 3;
            c = nLead & 0x07;
            nLow = nLead == 0xF0 ? 0x90 : 0x80;
            nHigh = nLead == 0xF4 ? 0x8F : 0xBF;
        }
        size_t nTaken = 1;
        bool bComplete = nFollowers > 0;
        for (int k = 0; k < nFollowers && bComplete; ++k) {
            const size_t j = i + 1 + size_t(k);
            const unsigned char nLowest = k == 0 ? nLow : 0x80;
            const unsigned char nHighest = k == 0 ? nHigh : 0xBF;
            if (j >= nBytes || p[j] < nLowest || p[j] > nHighest) {
                bComplete = false;
                break;
            }
            c = (c << 6) | (p[j] & 0x3F);
            ++nTaken;
        }
        if (bComplete) {
            put(c);
        } else {
            // The bytes that began a sequence well count as one bad character.
            put(0xFFFD);
            bValid = false;
        }
        i += nTaken;
    }
    if (pbValid != nullptr)
        *pbValid = bValid;
    return nCount <= nRoom ? nCount : nRoom + 1;
}

size_t Utf16ToUtf32(const char16_t* pText, size_t nUnits, char32_t* pOut, size_t nRoom)
{
    size_t nCount = 0;
    for (size_t i = 0; i < nUnits; ++i) {
        char32_t c = pText[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < nUnits && pText[i + 1] >= 0xDC00 && pText[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(pText[i + 1]) - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (nCount < nRoom)
            pOut[nCount] = c;
        ++nCount;
    }
    return nCount <= nRoom ? nCount : nRoom + 1;
}

std::string Utf32ToUtf8(const char32_t* pText, size_t nLength)
{
    std::string out;
    for (size_t i = 0; i < nLength; ++i) {
        const char32_t c = pText[i];
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace host
