// The row functions of blended and added draws: every weight, and a spread
// of source and target channels, against the rounded arithmetic they stand
// for, through the SSE2 stretches of four pixels and the single pixels after.

#include "graphics/PixelBlend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

namespace blend = quorvelLibrary::blend;

// What a channel becomes, in real arithmetic rounded to the nearest.
uint32_t ExpectedMix(uint32_t s, uint32_t d, uint32_t w)
{
    return uint32_t(std::floor((double(s) * w + double(d) * (255 - w)) / 255.0 + 0.5));
}

uint32_t ExpectedAdd(uint32_t s, uint32_t d, uint32_t w, uint32_t nLargest)
{
    const uint32_t n = d + uint32_t(std::floor(double(s) * w / 255.0 + 0.5));
    return n > nLargest ? nLargest : n;
}

const uint32_t kChannels[] = {0, 1, 2, 17, 64, 127, 128, 129, 200, 254, 255};

TEST(PixelBlend, ThirtyTwoBitRowsRoundEveryChannelToTheNearest)
{
    for (const bool bAdd : {false, true}) {
        for (const uint32_t nOpacity : {255u, 200u, 77u, 1u}) {
            for (uint32_t nAlpha = 0; nAlpha <= 255; ++nAlpha) {
                const uint32_t w = uint32_t(std::floor(double(nAlpha) * nOpacity / 255.0 + 0.5));
                // Stretches of four and pixels alone, each channel its own value.
                std::vector<uint32_t> source, target, expected;
                std::vector<uint8_t> alpha;
                for (const uint32_t s : kChannels) {
                    for (const uint32_t d : kChannels) {
                        const uint32_t nSource = 0xAB000000 | (s << 16) | (d << 8) | (255 - s);
                        const uint32_t nTarget = 0x00000000 | (d << 16) | (s << 8) | (255 - d);
                        source.push_back(nSource);
                        target.push_back(nTarget);
                        alpha.push_back(uint8_t(nAlpha));
                        uint32_t nResult = 0;
                        for (int nShift = 0; nShift <= 16; nShift += 8) {
                            const uint32_t cs = (nSource >> nShift) & 0xFF;
                            const uint32_t cd = (nTarget >> nShift) & 0xFF;
                            const uint32_t c = w == 0 ? cd
                                               : bAdd ? ExpectedAdd(cs, cd, w, 255)
                                                      : ExpectedMix(cs, cd, w);
                            nResult |= c << nShift;
                        }
                        expected.push_back(nResult);
                    }
                }
                blend::Row32(target.data(), source.data(), alpha.data(), int(target.size()), nOpacity, blend::kNoKey,
                             bAdd);
                ASSERT_EQ(target, expected)
                    << (bAdd ? "added" : "blended") << " with alpha " << nAlpha << " at opacity " << nOpacity;
            }
        }
    }
}

TEST(PixelBlend, SixteenBitRowsRoundEachFieldToTheNearest)
{
    for (const blend::EFormat16 format : {blend::EFormat16::kRgb565, blend::EFormat16::kRgb555}) {
        const int nGreenBits = format == blend::EFormat16::kRgb565 ? 6 : 5;
        const int nRedShift = format == blend::EFormat16::kRgb565 ? 11 : 10;
        const uint32_t nGreenLargest = (1u << nGreenBits) - 1;
        for (const bool bAdd : {false, true}) {
            for (uint32_t nOpacity = 0; nOpacity <= 255; nOpacity += 5) {
                std::vector<uint16_t> source, target, expected;
                std::vector<uint8_t> alpha;
                for (uint32_t s = 0; s < 32; s += 3) {
                    for (uint32_t d = 0; d < 32; d += 5) {
                        const uint32_t sg = (s * 2 + 1) & nGreenLargest, dg = (d * 2) & nGreenLargest;
                        source.push_back(uint16_t((s << nRedShift) | (sg << 5) | (31 - s)));
                        target.push_back(uint16_t((d << nRedShift) | (dg << 5) | (31 - d)));
                        const uint8_t byAlpha = uint8_t((s * 8 + d) & 0xFF);
                        alpha.push_back(byAlpha);
                        const uint32_t w = blend::Div255(uint32_t(byAlpha) * nOpacity);
                        auto channel = [&](uint32_t cs, uint32_t cd, uint32_t nLargest) {
                            return w == 0 ? cd : bAdd ? ExpectedAdd(cs, cd, w, nLargest) : ExpectedMix(cs, cd, w);
                        };
                        expected.push_back(uint16_t((channel(s, d, 31) << nRedShift) |
                                                    (channel(sg, dg, nGreenLargest) << 5) |
                                                    channel(31 - s, 31 - d, 31)));
                    }
                }
                blend::Row16(target.data(), source.data(), alpha.data(), int(target.size()), nOpacity, blend::kNoKey,
                             format, bAdd);
                ASSERT_EQ(target, expected) << (bAdd ? "added" : "blended") << " at opacity " << nOpacity;
            }
        }
    }
}

TEST(PixelBlend, KeyedPixelsOfAPictureWithoutAlphaAreLeftOut)
{
    const uint16_t source16[] = {0x07E0, 0xF800, 0x07E0, 0x001F};
    uint16_t target16[] = {0x1111, 0x2222, 0x3333, 0x4444};
    blend::Row16(target16, source16, nullptr, 4, 255, 0x07E0, blend::EFormat16::kRgb565, false);
    EXPECT_EQ(std::vector<uint16_t>(target16, target16 + 4), (std::vector<uint16_t>{0x1111, 0xF800, 0x3333, 0x001F}));

    const uint32_t source32[] = {0x00FF00, 0xFF0000, 0x7F00FF00, 0x0000FF, 0x00FF00};
    uint32_t target32[] = {1, 2, 3, 4, 5};
    blend::Row32(target32, source32, nullptr, 5, 255, 0x00FF00, false);
    EXPECT_EQ(std::vector<uint32_t>(target32, target32 + 5), (std::vector<uint32_t>{1, 0xFF0000, 3, 0x0000FF, 5}))
        << "the key is a colour: a high byte does not hide it";
}

}  // namespace
