// The host's LoadImageA refuses a damaged, empty or too large PNG file with
// ERROR_INVALID_DATA and says why on the failed-load line, as QUORVEL_TRACE
// asks (CTest runs this with QUORVEL_TRACE=user32 as well).

#include "BitmapLoadingTest.h"
#include "PngFile.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using test::LoadFile;

struct SRefusalCase {
    const char* szName;
    // Which bytes of a good 4 x 4 RGBA file are spoiled, and how.
    void (*spoil)(std::vector<uint8_t>& bytes);
    const char* szWhy;
};

void PrintTo(const SRefusalCase& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

void SetBE32(std::vector<uint8_t>& bytes, size_t nOffset, uint32_t nValue)
{
    for (int i = 0; i < 4; ++i)
        bytes[nOffset + size_t(i)] = uint8_t(nValue >> (24 - 8 * i));
}

const SRefusalCase kRefusals[] = {
    {"Cut", [](std::vector<uint8_t>& b) { b.resize(b.size() - 30); }, "the PNG file is damaged or cut short"},
    {"SignatureAlone", [](std::vector<uint8_t>& b) { b.resize(8); }, "the PNG file has no header chunk"},
    {"ZeroSize", [](std::vector<uint8_t>& b) { SetBE32(b, 16, 0); },
     "the PNG picture has no pixels (a width or height of 0)"},
    {"Huge",
     [](std::vector<uint8_t>& b) {
         SetBE32(b, 16, 16384);
         SetBE32(b, 20, 16384);
     },
     "the PNG picture is larger than this host decodes (16384 pixels a side, 16 Mi pixels)"},
    {"DamagedPixels", [](std::vector<uint8_t>& b) { b[8 + 25 + 8 + 2 + 3] ^= 0x55; },
     "the PNG file is damaged or cut short"},
};

class PngRefusals : public test::CGraphicsTest, public ::testing::WithParamInterface<SRefusalCase> {};

TEST_P(PngRefusals, AreInvalidDataSaidWithTheReason)
{
    const SRefusalCase& c = GetParam();
    std::vector<uint8_t> bytes = test::EncodePngFile(test::RgbaPicture(4, 4, std::vector<uint32_t>(16, 0x80FF8000)));
    c.spoil(bytes);
    const std::string name = std::string(c.szName) + ".png";
    ASSERT_TRUE(WriteFile(name, bytes));
    testing::internal::CaptureStderr();
    SetLastError(0);
    EXPECT_EQ(LoadFile(name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
    const std::string said = testing::internal::GetCapturedStderr();

    const char* szTrace = std::getenv("QUORVEL_TRACE");
    if (szTrace == nullptr || *szTrace == '\0' || std::string(szTrace) == "off") {
        EXPECT_EQ(said, "") << "stderr is no terminal, and nothing asked for the line";
    } else {
        EXPECT_EQ(said, "quorvel: cannot load the bitmap \"" + name + "\": " + c.szWhy + "\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Files, PngRefusals, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<SRefusalCase>& testCase) { return testCase.param.szName; });

}  // namespace
