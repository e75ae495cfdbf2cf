// Code page 932 from the generated tables (the browser build's decoder)
// against the host's iconv decoder: every byte and every pair of bytes, alone
// and between other text, decode alike, replacements and validity included.

#include "core/CodePage.h"

#include <gtest/gtest.h>

#include <string>

// The table decoder, compiled here under a namespace of its own beside the
// host's iconv one.
#define QUORVEL_CP932_TABLE
#define host table
#include "core/CodePage.cpp"
#undef host

namespace {

struct SDecoded {
    std::u32string text;
    bool bValid = false;
    std::string utf8;
};

template <typename FToUtf32, typename FToUtf8>
SDecoded Decode(const std::string& bytes, FToUtf32 toUtf32, FToUtf8 toUtf8)
{
    SDecoded decoded;
    char32_t out[16];
    const size_t nCount = toUtf32(bytes.data(), bytes.size(), out, 16, &decoded.bValid);
    decoded.text.assign(out, nCount <= 16 ? nCount : 0);
    decoded.utf8 = toUtf8(bytes.c_str());
    return decoded;
}

SDecoded ByIconv(const std::string& bytes)
{
    return Decode(
        bytes,
        [](const char* p, size_t n, char32_t* pOut, size_t nRoom, bool* pb) {
            return host::Cp932ToUtf32(p, n, pOut, nRoom, pb);
        },
        [](const char* p) { return host::Cp932ToUtf8(p); });
}

SDecoded ByTable(const std::string& bytes)
{
    return Decode(
        bytes,
        [](const char* p, size_t n, char32_t* pOut, size_t nRoom, bool* pb) {
            return table::Cp932ToUtf32(p, n, pOut, nRoom, pb);
        },
        [](const char* p) { return table::Cp932ToUtf8(p); });
}

// Every sequence the tables know, and every way a pair can fail, in the
// three places a text can hold it: alone, at the end, and inside.
TEST(Cp932Table, DecodesEveryByteAndPairAsIconvDoes)
{
    int nMismatches = 0;
    int nDecodedPairs = 0;
    for (int nFirst = 1; nFirst < 256; ++nFirst) {
        for (int nSecond = 0; nSecond < 256; ++nSecond) {
            std::string pair;
            pair += char(nFirst);
            if (nSecond != 0)
                pair += char(nSecond);
            for (const std::string& bytes : {pair, "A" + pair, "A" + pair + "B"}) {
                const SDecoded expected = ByIconv(bytes);
                const SDecoded actual = ByTable(bytes);
                if (expected.text != actual.text || expected.bValid != actual.bValid || expected.utf8 != actual.utf8) {
                    if (++nMismatches <= 10)
                        ADD_FAILURE() << std::hex << "bytes " << nFirst << " " << nSecond << " in \"" << bytes
                                      << "\" decode differently";
                }
            }
            if (nSecond != 0 && ByIconv(pair).text.size() == 1 && ByIconv(pair).bValid)
                ++nDecodedPairs;
        }
    }
    EXPECT_EQ(nMismatches, 0);
    // Code page 932's double-byte characters, as glibc knows them.
    EXPECT_GT(nDecodedPairs, 9000);
}

// The characters that tell code page 932 from plain Shift JIS.
TEST(Cp932Table, HoldsTheCharactersPlainShiftJisLacks)
{
    const struct {
        const char* szBytes;
        char32_t c;
    } cases[] = {
        {"\x81\x5F", U'\uFF3C'}, {"\x81\x60", U'\uFF5E'}, {"\x87\x40", U'\u2460'},
        {"\xFA\x40", U'\u2170'}, {"\x5C", U'\\'},
    };
    for (const auto& c : cases) {
        const SDecoded decoded = ByTable(c.szBytes);
        EXPECT_EQ(decoded.text, std::u32string(1, c.c)) << c.szBytes;
        EXPECT_TRUE(decoded.bValid);
    }
}

}  // namespace
