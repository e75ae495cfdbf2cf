// The game's texts are the code page 932 bytes of what they read.

#include "GameTexts.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <cstring>
#include <string>

namespace {

std::string Cp932ToUtf8(const char* szBytes)
{
    iconv_t cd = iconv_open("UTF-8", "CP932");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    // One code page 932 byte becomes at most three UTF-8 bytes, as a half-width katakana does, so
    // iconv cannot run out of room.
    std::string out(std::strlen(szBytes) * 3 + 1, '\0');
    char* pIn = const_cast<char*>(szBytes);
    size_t nIn = std::strlen(szBytes);
    char* pOut = &out[0];
    size_t nOut = out.size();
    const size_t nResult = iconv(cd, &pIn, &nIn, &pOut, &nOut);
    iconv_close(cd);
    EXPECT_NE(nResult, size_t(-1)) << "not code page 932: " << szBytes;
    // iconv leaves the count of unfilled bytes in nOut: ten bytes in and fifteen out give 31 - 16
    // = 15.
    out.resize(out.size() - nOut);
    return out;
}

TEST(GameTexts, AreTheCodePage932BytesOfWhatTheyRead)
{
    for (const STextCase& c : g_gameTexts)
        EXPECT_EQ(Cp932ToUtf8(c.szBytes), c.szUtf8) << c.szName;
}

TEST(GameTexts, DoubleByteCharactersCountTwice)
{
    EXPECT_EQ(std::strlen(text::szCpuRock), 10u) << "five characters, each two bytes";
    // A pair's second byte may fall in the ASCII range, as 0x40 does here.
    EXPECT_EQ(std::strcmp(text::szRankingRow, "%2d\x88\xCA\x81\x40%4d"), 0);
}

}  // namespace
