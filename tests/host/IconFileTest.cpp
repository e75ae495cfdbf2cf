// The icon resource reader on its own: images of every depth it reads, the
// choice among several sizes, and every malformed resource refused.

#include "user32/IconFile.h"

#include "FailingAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

void Put16(Bytes& bytes, uint32_t value)
{
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(value >> 8));
}

void Put32(Bytes& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

// One image of an icon: its pixels are palette indices up to 8 bits and
// 0x(AA)RRGGBB colours above; the mask's set pixels are see-through.
struct SImage {
    int nWidth;
    int nHeight;
    int nBits;
    std::vector<uint32_t> palette;
    std::vector<uint32_t> pixels;
    std::vector<bool> clear;
};

// A picture that differs in every pixel the depth allows, with a mask of its own.
SImage PatternImage(int nWidth, int nHeight, int nBits, bool bAlpha = false)
{
    SImage image{nWidth, nHeight, nBits, {}, {}, {}};
    if (nBits <= 8) {
        for (uint32_t i = 0; i < (1u << nBits); ++i)
            image.palette.push_back((i * 0x3F1F7u + 0x102030u) & 0xFFFFFF);
    }
    for (int y = 0; y < nHeight; ++y) {
        for (int x = 0; x < nWidth; ++x) {
            const uint32_t nSeed = uint32_t(x * 7 + y * 13 + 1);
            if (nBits <= 8)
                image.pixels.push_back(nSeed % (1u << nBits));
            else
                image.pixels.push_back(((nSeed * 0x2468ACu) & 0xFFFFFF) | (bAlpha ? (nSeed * 37 % 256) << 24 : 0));
            image.clear.push_back((x + 2 * y) % 5 == 0);
        }
    }
    return image;
}

size_t Stride(int nWidth, int nBits)
{
    return size_t((nWidth * nBits + 31) / 32 * 4);
}

Bytes EncodeImage(const SImage& image)
{
    Bytes bytes;
    Put32(bytes, 40);
    Put32(bytes, uint32_t(image.nWidth));
    Put32(bytes, uint32_t(image.nHeight * 2));
    Put16(bytes, 1);
    Put16(bytes, uint32_t(image.nBits));
    for (int i = 0; i < 6; ++i)
        Put32(bytes, 0);
    for (uint32_t colour : image.palette)
        Put32(bytes, colour);
    const size_t nStride = Stride(image.nWidth, image.nBits);
    for (int y = image.nHeight - 1; y >= 0; --y) {
        Bytes row(nStride, 0);
        for (int x = 0; x < image.nWidth; ++x) {
            const uint32_t value = image.pixels[size_t(y * image.nWidth + x)];
            if (image.nBits == 32) {
                for (int i = 0; i < 4; ++i)
                    row[size_t(4 * x + i)] = uint8_t(value >> (8 * i));
            } else if (image.nBits == 24) {
                for (int i = 0; i < 3; ++i)
                    row[size_t(3 * x + i)] = uint8_t(value >> (8 * i));
            } else {
                const int nPerByte = 8 / image.nBits;
                row[size_t(x / nPerByte)] |= uint8_t(value << (8 - image.nBits * (x % nPerByte + 1)));
            }
        }
        bytes.insert(bytes.end(), row.begin(), row.end());
    }
    const size_t nMaskStride = Stride(image.nWidth, 1);
    for (int y = image.nHeight - 1; y >= 0; --y) {
        Bytes row(nMaskStride, 0);
        for (int x = 0; x < image.nWidth; ++x) {
            if (image.clear[size_t(y * image.nWidth + x)])
                row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        }
        bytes.insert(bytes.end(), row.begin(), row.end());
    }
    return bytes;
}

// An icon resource of the images in their order, each one's directory entry
// giving its own size and depth.
Bytes EncodeIcon(const std::vector<SImage>& images)
{
    Bytes bytes;
    Put16(bytes, 0);
    Put16(bytes, 1);
    Put16(bytes, uint32_t(images.size()));
    std::vector<Bytes> encoded;
    uint32_t nOffset = uint32_t(6 + 16 * images.size());
    for (const SImage& image : images) {
        encoded.push_back(EncodeImage(image));
        bytes.push_back(uint8_t(image.nWidth));
        bytes.push_back(uint8_t(image.nHeight));
        bytes.push_back(uint8_t(image.nBits <= 8 ? 1u << image.nBits : 0));
        bytes.push_back(0);
        Put16(bytes, 1);
        Put16(bytes, uint32_t(image.nBits));
        Put32(bytes, uint32_t(encoded.back().size()));
        Put32(bytes, nOffset);
        nOffset += uint32_t(encoded.back().size());
    }
    for (const Bytes& image : encoded)
        bytes.insert(bytes.end(), image.begin(), image.end());
    return bytes;
}

// What the reader must make of an image: opaque colours where the mask is
// clear, see-through pixels where it is set, and a 32-bit image's own alpha
// when it has any.
std::vector<uint32_t> Expected(const SImage& image)
{
    bool bAlpha = false;
    for (uint32_t value : image.pixels)
        bAlpha = bAlpha || (image.nBits == 32 && (value >> 24) != 0);
    std::vector<uint32_t> pixels;
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const uint32_t colour = image.nBits <= 8 ? image.palette[image.pixels[i]] : image.pixels[i];
        if (bAlpha)
            pixels.push_back(colour);
        else
            pixels.push_back(image.clear[i] ? 0 : (colour | 0xFF000000u));
    }
    return pixels;
}

TEST(IconFile, ImagesOfEveryDepthAreReadWithTheirMasks)
{
    struct Case {
        const char* szName;
        SImage image;
    };
    // Odd widths, so that rows and mask rows are padded.
    const Case cases[] = {
        {"1 bit", PatternImage(13, 5, 1)},
        {"4 bits", PatternImage(32, 32, 4)},
        {"8 bits", PatternImage(7, 3, 8)},
        {"24 bits", PatternImage(5, 4, 24)},
        {"32 bits, alpha", PatternImage(6, 3, 32, true)},
        {"32 bits, no alpha", PatternImage(3, 2, 32)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        host::SIcon icon;
        const char* szWhy = nullptr;
        ASSERT_TRUE(
            host::DecodeIconResource(EncodeIcon({c.image}).data(), EncodeIcon({c.image}).size(), 32, icon, &szWhy))
            << szWhy;
        EXPECT_EQ(icon.m_nWidth, c.image.nWidth);
        EXPECT_EQ(icon.m_nHeight, c.image.nHeight);
        EXPECT_EQ(icon.m_pixels, Expected(c.image));
    }
}

// The pixels are the one thing a decode allocates: without memory for them
// the icon is refused with the reason, and read whole once there is.
TEST(IconFile, AnIconWithoutMemoryForItsPixelsIsRefused)
{
    const Bytes resource = EncodeIcon({PatternImage(32, 32, 8)});
    host::SIcon icon;
    const char* szWhy = nullptr;
    test::FailAllocationsAfter(0);
    const bool bDecoded = host::DecodeIconResource(resource.data(), resource.size(), 32, icon, &szWhy);
    test::StopFailingAllocations();
    EXPECT_FALSE(bDecoded);
    EXPECT_STREQ(szWhy, "no memory for the icon's pixels");
    EXPECT_TRUE(icon.m_pixels.empty());
    EXPECT_TRUE(host::DecodeIconResource(resource.data(), resource.size(), 32, icon, &szWhy));
    EXPECT_EQ(icon.m_pixels.size(), 32u * 32u);
}

TEST(IconFile, TheImageNearestTheSizeAskedForIsChosenAndTheDeepestAmongEquals)
{
    const std::vector<SImage> images = {PatternImage(16, 16, 8), PatternImage(32, 32, 4), PatternImage(48, 48, 8),
                                        PatternImage(32, 32, 8), PatternImage(32, 32, 1)};
    const Bytes bytes = EncodeIcon(images);
    struct Case {
        int32_t nSide;
        size_t nChosen;
    };
    const Case cases[] = {{32, 3}, {16, 0}, {20, 0}, {64, 2}, {41, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nSide);
        host::SIcon icon;
        ASSERT_TRUE(host::DecodeIconResource(bytes.data(), bytes.size(), c.nSide, icon));
        EXPECT_EQ(icon.m_nWidth, images[c.nChosen].nWidth);
        EXPECT_EQ(icon.m_pixels, Expected(images[c.nChosen]));
    }
}

TEST(IconFile, MalformedResourcesAreRefusedWithAReason)
{
    const Bytes good = EncodeIcon({PatternImage(8, 8, 4)});
    const size_t nImage = 6 + 16;
    auto with = [&](size_t nOffset, std::initializer_list<uint8_t> bytes) {
        Bytes changed = good;
        size_t i = nOffset;
        for (uint8_t b : bytes)
            changed.at(i++) = b;
        return changed;
    };
    Bytes png = good;
    png.resize(nImage);
    for (uint8_t b : {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A})
        png.push_back(b);
    png.resize(nImage + 64, 0);
    png[14] = 64;
    png[15] = 0;
    Bytes claimsLess = good;
    claimsLess[14] = uint8_t(claimsLess[14] - 1);
    struct Case {
        const char* szName;
        Bytes bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"a cut directory", Bytes(good.begin(), good.begin() + 4)},
        {"a cursor, not an icon", with(2, {2})},
        {"no image listed", with(4, {0, 0})},
        {"more images listed than there are", with(4, {9})},
        {"the image beyond the end", with(18, {0xF0})},
        {"a cut image", Bytes(good.begin(), good.end() - 1)},
        {"the image shorter than the pixels its header claims", claimsLess},
        {"a PNG image", png},
        {"a header of no known size", with(nImage, {12})},
        {"no width", with(nImage + 4, {0})},
        {"an odd height", with(nImage + 8, {15})},
        {"a depth of 16 bits", with(nImage + 14, {16})},
        {"compressed", with(nImage + 16, {2})},
        {"more colours than the depth allows", with(nImage + 32, {17})},
        {"a colour beyond the colour table", with(nImage + 32, {2})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        host::SIcon icon;
        icon.m_nWidth = 5;
        const char* szWhy = nullptr;
        EXPECT_FALSE(host::DecodeIconResource(c.bytes.data(), c.bytes.size(), 32, icon, &szWhy));
        EXPECT_NE(szWhy, nullptr);
        EXPECT_EQ(icon.m_nWidth, 0);
        EXPECT_TRUE(icon.m_pixels.empty());
    }
}

}  // namespace
