// The blitter's fast paths (whole rows, rows repeated, pixels doubled) against
// the plain rule they stand for, pixel by pixel: each target pixel takes the
// source pixel under its centre, in 16.16 steps of source over target size.

#include "core/Blitter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using host::CPixelBuffer;
using host::SBlitOptions;
using host::SPixelFormat;

uint32_t PixelAt(const CPixelBuffer& buffer, LONG x, LONG y)
{
    uint32_t nValue = 0;
    std::memcpy(&nValue, buffer.Row(y) + x * LONG(buffer.GetFormat().GetBytesPerPixel()),
                buffer.GetFormat().GetBytesPerPixel());
    return nValue;
}

void SetPixel(CPixelBuffer& buffer, LONG x, LONG y, uint32_t nValue)
{
    std::memcpy(buffer.Row(y) + x * LONG(buffer.GetFormat().GetBytesPerPixel()), &nValue,
                buffer.GetFormat().GetBytesPerPixel());
}

// What a copy leaves in the target, worked out one pixel at a time from a
// picture of the source as it was before.
std::vector<uint32_t> Expected(const CPixelBuffer& target, const RECT& rcTarget, const CPixelBuffer& source,
                               const RECT& rcSource, const SBlitOptions& options)
{
    std::vector<uint32_t> pixels;
    for (LONG y = 0; y < target.GetHeight(); ++y) {
        for (LONG x = 0; x < target.GetWidth(); ++x)
            pixels.push_back(PixelAt(target, x, y));
    }
    std::vector<uint32_t> before;
    for (LONG y = 0; y < source.GetHeight(); ++y) {
        for (LONG x = 0; x < source.GetWidth(); ++x)
            before.push_back(PixelAt(source, x, y));
    }
    const LONG nTargetWidth = rcTarget.right - rcTarget.left;
    const LONG nTargetHeight = rcTarget.bottom - rcTarget.top;
    const LONG nSourceWidth = rcSource.right - rcSource.left;
    const LONG nSourceHeight = rcSource.bottom - rcSource.top;
    const uint64_t nStepX = (uint64_t(nSourceWidth) << 16) / uint64_t(nTargetWidth);
    const uint64_t nStepY = (uint64_t(nSourceHeight) << 16) / uint64_t(nTargetHeight);
    for (LONG v = 0; v < nTargetHeight; ++v) {
        LONG sy = LONG((nStepY / 2 + uint64_t(v) * nStepY) >> 16);
        if (options.m_bMirrorUpDown)
            sy = nSourceHeight - 1 - sy;
        for (LONG u = 0; u < nTargetWidth; ++u) {
            LONG sx = LONG((nStepX / 2 + uint64_t(u) * nStepX) >> 16);
            if (options.m_bMirrorLeftRight)
                sx = nSourceWidth - 1 - sx;
            const uint32_t nPixel =
                before[size_t(rcSource.top + sy) * size_t(source.GetWidth()) + size_t(rcSource.left + sx)];
            if (options.m_bKeyed && nPixel == options.m_dwKey)
                continue;
            uint32_t nValue = nPixel;
            if (target.GetFormat() != source.GetFormat())
                nValue = host::PixelOfRgb(target.GetFormat().m_id, host::RgbOfPixel(source.GetFormat().m_id, nPixel));
            pixels[size_t(rcTarget.top + v) * size_t(target.GetWidth()) + size_t(rcTarget.left + u)] = nValue;
        }
    }
    return pixels;
}

// Pixels of a few values, among them the key, so that keyed copies leave gaps.
void Fill(CPixelBuffer& buffer, std::mt19937& random, uint32_t nKey)
{
    const bool bWide = buffer.GetFormat().GetBytesPerPixel() == 4;
    for (LONG y = 0; y < buffer.GetHeight(); ++y) {
        for (LONG x = 0; x < buffer.GetWidth(); ++x) {
            const uint32_t nValue = random() % 4 == 0 ? nKey : random() & (bWide ? 0xFFFFFF : 0xFFFF);
            SetPixel(buffer, x, y, nValue);
        }
    }
}

struct SCopyCase {
    const char* szName;
    LONG nTargetWidth, nTargetHeight;
    RECT rcTarget;
    LONG nSourceWidth, nSourceHeight;
    RECT rcSource;
    bool bKeyed, bMirrorLeftRight, bMirrorUpDown;
};

void PrintTo(const SCopyCase& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

// The present of a 320 x 240 virtual screen on a window of the desktop, and
// the sprite draws: a frame of the hand sheet plain, keyed, scaled and mirrored.
const SCopyCase kCases[] = {
    {"PresentDoubled", 1024, 768, {192, 144, 832, 624}, 320, 240, {0, 0, 320, 240}, false, false, false},
    {"PresentOddWindow", 1024, 768, {1, 3, 642, 484}, 320, 240, {0, 0, 320, 240}, false, false, false},
    {"SpriteUnkeyed", 320, 240, {100, 50, 124, 74}, 72, 24, {24, 0, 48, 24}, false, false, false},
    {"SpriteKeyed", 320, 240, {100, 50, 124, 74}, 72, 24, {24, 0, 48, 24}, true, false, false},
    {"SpriteKeyedCutToAnOddWidth", 320, 240, {307, 50, 320, 74}, 72, 24, {24, 0, 37, 24}, true, false, false},
    {"SpriteDoubledKeyed", 320, 240, {100, 50, 148, 98}, 72, 24, {0, 0, 24, 24}, true, false, false},
    {"SpriteDoubledUnkeyed", 320, 240, {100, 50, 148, 98}, 72, 24, {0, 0, 24, 24}, false, false, false},
    {"SpriteOneAndAHalf", 320, 240, {100, 50, 136, 86}, 72, 24, {48, 0, 72, 24}, true, false, false},
    {"SpriteOneSevenTenths", 320, 240, {100, 50, 140, 90}, 72, 24, {48, 0, 72, 24}, false, false, false},
    {"SpriteMirrored", 320, 240, {10, 10, 34, 34}, 72, 24, {0, 0, 24, 24}, true, true, false},
    {"SpriteUpsideDown", 320, 240, {10, 10, 34, 34}, 72, 24, {0, 0, 24, 24}, false, false, true},
    {"Shrunk", 320, 240, {0, 0, 100, 70}, 320, 240, {0, 0, 320, 240}, false, false, false},
};

class Blitter : public ::testing::TestWithParam<std::tuple<SCopyCase, int, int>> {};

TEST_P(Blitter, FastPathsGiveThePixelsOfThePlainRule)
{
    const SCopyCase& c = std::get<0>(GetParam());
    const SPixelFormat& targetFormat = std::get<1>(GetParam()) == 16 ? SPixelFormat::Rgb565()
                                                                     : SPixelFormat::Xrgb8888();
    const SPixelFormat& sourceFormat = std::get<2>(GetParam()) == 16 ? SPixelFormat::Rgb565()
                                                                     : SPixelFormat::Xrgb8888();
    auto pTarget = CPixelBuffer::Create(c.nTargetWidth, c.nTargetHeight, targetFormat);
    auto pSource = CPixelBuffer::Create(c.nSourceWidth, c.nSourceHeight, sourceFormat);
    ASSERT_NE(pTarget, nullptr);
    ASSERT_NE(pSource, nullptr);
    SBlitOptions options;
    options.m_bKeyed = c.bKeyed;
    options.m_dwKey = sourceFormat.GetBytesPerPixel() == 4 ? 0x00FF00 : 0x07E0;
    options.m_bMirrorLeftRight = c.bMirrorLeftRight;
    options.m_bMirrorUpDown = c.bMirrorUpDown;
    std::mt19937 random(12345);
    Fill(*pTarget, random, 0);
    Fill(*pSource, random, options.m_dwKey);

    const std::vector<uint32_t> expected = Expected(*pTarget, c.rcTarget, *pSource, c.rcSource, options);
    host::CopyPixels(*pTarget, c.rcTarget, *pSource, c.rcSource, options);
    int nWrong = 0;
    for (LONG y = 0; y < pTarget->GetHeight(); ++y) {
        for (LONG x = 0; x < pTarget->GetWidth(); ++x) {
            const uint32_t nExpected = expected[size_t(y) * size_t(pTarget->GetWidth()) + size_t(x)];
            if (PixelAt(*pTarget, x, y) != nExpected && ++nWrong <= 3)
                ADD_FAILURE() << "at (" << x << ", " << y << "): " << std::hex << PixelAt(*pTarget, x, y)
                              << " instead of " << nExpected;
        }
    }
    EXPECT_EQ(nWrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Copies, Blitter,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Values(32, 16),
                                            ::testing::Values(32, 16)),
                         [](const ::testing::TestParamInfo<std::tuple<SCopyCase, int, int>>& testCase) {
                             return std::string(std::get<0>(testCase.param).szName) + "_" +
                                    std::to_string(std::get<1>(testCase.param)) + "from" +
                                    std::to_string(std::get<2>(testCase.param));
                         });

// A copy within one picture reads it as it was: rows moving down or up, and
// a stretch over its own source.
TEST(BlitterWithinOnePicture, ReadsThePictureAsItWasBefore)
{
    const RECT moves[][2] = {
        {{10, 20, 110, 80}, {0, 0, 100, 60}},
        {{0, 0, 100, 60}, {10, 20, 110, 80}},
        {{5, 5, 205, 125}, {0, 0, 100, 60}},
    };
    for (const SPixelFormat* pFormat : {&SPixelFormat::Xrgb8888(), &SPixelFormat::Rgb565()}) {
        for (const auto& move : moves) {
            for (bool bKeyed : {false, true}) {
                auto pPicture = CPixelBuffer::Create(320, 240, *pFormat);
                ASSERT_NE(pPicture, nullptr);
                std::mt19937 random(7);
                SBlitOptions options;
                options.m_bKeyed = bKeyed;
                options.m_dwKey = 5;
                Fill(*pPicture, random, options.m_dwKey);
                const std::vector<uint32_t> expected = Expected(*pPicture, move[0], *pPicture, move[1], options);
                host::CopyPixels(*pPicture, move[0], *pPicture, move[1], options);
                int nWrong = 0;
                for (LONG y = 0; y < 240; ++y) {
                    for (LONG x = 0; x < 320; ++x)
                        nWrong += PixelAt(*pPicture, x, y) != expected[size_t(y) * 320 + size_t(x)] ? 1 : 0;
                }
                EXPECT_EQ(nWrong, 0) << pFormat->m_dwBits << " bits, keyed " << bKeyed << ", to " << move[0].left << ","
                                     << move[0].top << " from " << move[1].left << "," << move[1].top;
            }
        }
    }
}

TEST(BlitterFill, FillsTheRectangleWithThePixelCutToItsBits)
{
    for (const SPixelFormat* pFormat : {&SPixelFormat::Xrgb8888(), &SPixelFormat::Rgb565()}) {
        for (DWORD dwPixel : {DWORD(0), DWORD(0x12345678), DWORD(0x00ABABAB), DWORD(0xFFFF)}) {
            auto pPicture = CPixelBuffer::Create(37, 11, *pFormat);
            ASSERT_NE(pPicture, nullptr);
            std::mt19937 random(3);
            Fill(*pPicture, random, 1);
            std::vector<uint32_t> before;
            for (LONG y = 0; y < 11; ++y) {
                for (LONG x = 0; x < 37; ++x)
                    before.push_back(PixelAt(*pPicture, x, y));
            }
            const RECT rc = {3, 2, 30, 9};
            host::FillPixels(*pPicture, rc, dwPixel);
            const uint32_t nFilled = pFormat->GetBytesPerPixel() == 4 ? dwPixel : (dwPixel & 0xFFFF);
            for (LONG y = 0; y < 11; ++y) {
                for (LONG x = 0; x < 37; ++x) {
                    const bool bInside = x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
                    EXPECT_EQ(PixelAt(*pPicture, x, y), bInside ? nFilled : before[size_t(y) * 37 + size_t(x)])
                        << x << "," << y << " of " << pFormat->m_dwBits << " bits, pixel " << std::hex << dwPixel;
                }
            }
        }
    }
}

// DirectDraw checks the rectangles before it asks for pixels; one that was not
// checked stops the test build at the call, naming the condition it broke,
// instead of writing outside the picture.
TEST(BlitterDeathTest, RectanglesOutsideThePictureOrEmptyStopAtTheCall)
{
#if defined(QUORVEL_ASSERTIONS)
    auto pPicture = CPixelBuffer::Create(40, 30, SPixelFormat::Xrgb8888());
    ASSERT_NE(pPicture, nullptr);
    const RECT rcInside = {0, 0, 40, 30};
    const struct {
        RECT rc;
        const char* szBroken;
    } kRects[] = {
        {{-1, 0, 10, 10}, "left >= 0"}, {{0, -1, 10, 10}, "left >= 0"}, {{0, 0, 41, 10}, "right <= "},
        {{0, 0, 10, 31}, "right <= "},  {{5, 0, 5, 10}, "left < "},     {{0, 8, 10, 4}, "left < "},
    };
    for (const auto& c : kRects) {
        EXPECT_DEATH(host::FillPixels(*pPicture, c.rc, 0), c.szBroken) << c.rc.left << "," << c.rc.top;
        EXPECT_DEATH(host::CopyPixels(*pPicture, c.rc, *pPicture, rcInside, SBlitOptions()), c.szBroken);
        EXPECT_DEATH(host::CopyPixels(*pPicture, rcInside, *pPicture, c.rc, SBlitOptions()), c.szBroken);
    }
    EXPECT_DEATH(host::FillPixels(*pPicture, RECT{0, 0, 50, 10}, 0),
                 "assertion failed: .*rcTarget.right <= target.GetWidth.*Blitter.cpp:[0-9]+");
#else
    GTEST_SKIP() << "the host's assertions are not compiled in (QUORVEL_ASSERTIONS)";
#endif
}

}  // namespace
