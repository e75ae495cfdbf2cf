// MultiByteToWideChar: code page 932 and UTF-8 byte strings as UTF-16, the
// terminator and the sizes, bad sequences replaced or refused, and the
// failures it reports.

#include "platform.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SConversion {
    const char* szName;
    UINT nCodePage;
    DWORD dwFlags;
    std::string bytes;
    std::u16string expected;
};

void PrintTo(const SConversion& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

class WideStrings : public ::testing::TestWithParam<SConversion> {};

TEST_P(WideStrings, ConvertWithTheirTerminatorAndSayTheSizeFirst)
{
    const SConversion& c = GetParam();
    const int nNeeded = MultiByteToWideChar(c.nCodePage, c.dwFlags, c.bytes.c_str(), -1, nullptr, 0);
    ASSERT_EQ(nNeeded, int(c.expected.size()) + 1) << "the terminator is counted";
    std::u16string out(size_t(nNeeded), u'\xAAAA');
    EXPECT_EQ(MultiByteToWideChar(c.nCodePage, c.dwFlags, c.bytes.c_str(), -1, reinterpret_cast<LPWSTR>(&out[0]),
                                  nNeeded),
              nNeeded);
    EXPECT_EQ(out, c.expected + u'\0');

    // Without the terminator in the length, none comes out.
    if (!c.bytes.empty()) {
        std::u16string bare(c.expected.size(), u'\xAAAA');
        EXPECT_EQ(MultiByteToWideChar(c.nCodePage, c.dwFlags, c.bytes.data(), int(c.bytes.size()),
                                      reinterpret_cast<LPWSTR>(&bare[0]), int(bare.size())),
                  int(c.expected.size()));
        EXPECT_EQ(bare, c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WideStrings,
    ::testing::Values(SConversion{"Cp932", 932, 0, "A\x82\xA0\x93\xFA\x96{", u"Aあ日本"},
                      SConversion{"AnsiIsCp932", CP_ACP, MB_PRECOMPOSED, "\x83Q\x81[\x83\x80", u"ゲーム"},
                      SConversion{"Utf8", CP_UTF8, 0, "日本語 café", u"日本語 café"},
                      SConversion{"BeyondTheBasicPlane", CP_UTF8, 0, "\xF0\x9F\x98\x80!", u"\U0001F600!"},
                      SConversion{"CutSequence", CP_UTF8, 0, "a\xE6\x97", u"a\uFFFD"},
                      SConversion{"Overlong", CP_UTF8, 0, "\xC0\xAF", u"\uFFFD\uFFFD"},
                      SConversion{"EncodedSurrogate", CP_UTF8, 0, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
                      SConversion{"Cp932BadByte", 932, 0, "\x80Z", u"\uFFFDZ"},
                      SConversion{"Empty", CP_UTF8, 0, "", u""}),
    [](const ::testing::TestParamInfo<SConversion>& testCase) { return testCase.param.szName; });

TEST(WideStringFailures, AreReportedWithTheirReason)
{
    WCHAR out[4];
    struct SCase {
        const char* szName;
        UINT nCodePage;
        DWORD dwFlags;
        const char* pBytes;
        int cbBytes;
        LPWSTR pOut;
        int cchOut;
        DWORD dwError;
    };
    const SCase cases[] = {
        {"too small", CP_UTF8, 0, "hello", -1, out, 4, ERROR_INSUFFICIENT_BUFFER},
        {"bad sequence asked to fail", CP_UTF8, MB_ERR_INVALID_CHARS, "a\xFF", -1, out, 4,
         ERROR_NO_UNICODE_TRANSLATION},
        {"bad byte asked to fail", 932, MB_ERR_INVALID_CHARS, "\xFD", -1, out, 4, ERROR_NO_UNICODE_TRANSLATION},
        {"no bytes", CP_UTF8, 0, nullptr, -1, out, 4, ERROR_INVALID_PARAMETER},
        {"no length", CP_UTF8, 0, "a", 0, out, 4, ERROR_INVALID_PARAMETER},
        {"no room named", CP_UTF8, 0, "a", -1, nullptr, 4, ERROR_INVALID_PARAMETER},
        {"flags UTF-8 does not take", CP_UTF8, MB_PRECOMPOSED, "a", -1, out, 4, ERROR_INVALID_FLAGS},
    };
    for (const SCase& c : cases) {
        SetLastError(0);
        EXPECT_EQ(MultiByteToWideChar(c.nCodePage, c.dwFlags, c.pBytes, c.cbBytes, c.pOut, c.cchOut), 0) << c.szName;
        EXPECT_EQ(GetLastError(), c.dwError) << c.szName;
    }
}

}  // namespace
