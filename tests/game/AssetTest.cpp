#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <tuple>

using test::Bytes;
using test::ReadFileBytes;

namespace {

const std::string g_resources = QUORVEL_RESOURCES;

uint32_t Read16(const Bytes& bytes, size_t nOffset)
{
    return uint32_t(bytes.at(nOffset)) | uint32_t(bytes.at(nOffset + 1)) << 8;
}

uint32_t Read32(const Bytes& bytes, size_t nOffset)
{
    return Read16(bytes, nOffset) | Read16(bytes, nOffset + 2) << 16;
}

typedef std::tuple<int, int, int> Rgb;

Rgb PaletteColour(const Bytes& bytes, size_t nPalette, unsigned nIndex)
{
    size_t nEntry = nPalette + 4 * nIndex;
    return Rgb(bytes.at(nEntry + 2), bytes.at(nEntry + 1), bytes.at(nEntry));
}

const Rgb g_green(0, 255, 0);
const Rgb g_black(0, 0, 0);
const Rgb g_grey(144, 144, 144);

TEST(Assets, TheHandSheetIsA72By24BitmapOf256Colours)
{
    const Bytes bmp = ReadFileBytes(g_resources + "/JANKEN.bmp");
    ASSERT_GE(bmp.size(), 14u + 40u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(Read32(bmp, 2), bmp.size());
    const uint32_t nPixels = Read32(bmp, 10);
    EXPECT_EQ(Read32(bmp, 14), 40u);  // BITMAPINFOHEADER
    EXPECT_EQ(Read32(bmp, 18), 72u);  // width
    EXPECT_EQ(Read32(bmp, 22), 24u);  // height, positive: rows bottom-up
    EXPECT_EQ(Read16(bmp, 26), 1u);   // planes
    EXPECT_EQ(Read16(bmp, 28), 8u);   // bits per pixel
    EXPECT_EQ(Read32(bmp, 30), 0u);   // BI_RGB
    const uint32_t nColours = Read32(bmp, 46);
    EXPECT_TRUE(nColours == 0 || nColours == 256) << nColours;
    EXPECT_EQ(nPixels, 14u + 40u + 256u * 4u);
    EXPECT_EQ(bmp.size(), nPixels + 72u * 24u);
}

// Every pixel is background, outline or hand; each frame has its hand in it
// and background in its corners; the top-left pixel, the colour key, is green.
TEST(Assets, TheHandSheetHoldsThreeGreyHandsOnGreen)
{
    const Bytes bmp = ReadFileBytes(g_resources + "/JANKEN.bmp");
    ASSERT_EQ(bmp.size(), 14u + 40u + 1024u + 72u * 24u);
    const size_t nPalette = 14 + 40;
    const size_t nPixels = Read32(bmp, 10);
    auto Pixel = [&](int x, int y) { return PaletteColour(bmp, nPalette, bmp.at(nPixels + (23 - y) * 72 + x)); };

    EXPECT_EQ(Pixel(0, 0), g_green);
    Bytes frames[3];
    for (int nFrame = 0; nFrame < 3; ++nFrame) {
        SCOPED_TRACE(nFrame);
        std::set<Rgb> colours;
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 24; ++x) {
                Rgb colour = Pixel(24 * nFrame + x, y);
                colours.insert(colour);
                frames[nFrame].push_back(colour == g_green ? 0 : colour == g_black ? 1 : 2);
            }
        }
        EXPECT_EQ(colours, std::set<Rgb>({g_green, g_black, g_grey}));
        for (int nCorner : {0, 23})
            EXPECT_EQ(Pixel(24 * nFrame + nCorner, nCorner), g_green);
    }
    EXPECT_NE(frames[0], frames[1]);
    EXPECT_NE(frames[1], frames[2]);
    EXPECT_NE(frames[0], frames[2]);
}

TEST(Assets, TheIconIsOne32By32PictureOf16ColoursWithAMask)
{
    const Bytes ico = ReadFileBytes(g_resources + "/MAIN.ico");
    const size_t nImage = 6 + 16;
    const size_t nColourBytes = 32 * 16, nMaskBytes = 32 * 4;
    ASSERT_EQ(ico.size(), nImage + 40 + 16 * 4 + nColourBytes + nMaskBytes);
    EXPECT_EQ(Read16(ico, 0), 0u);
    EXPECT_EQ(Read16(ico, 2), 1u);  // an icon
    EXPECT_EQ(Read16(ico, 4), 1u);  // one picture
    EXPECT_EQ(ico[6], 32);
    EXPECT_EQ(ico[7], 32);
    EXPECT_EQ(ico[8], 16);  // colours
    EXPECT_EQ(Read32(ico, 14), ico.size() - nImage);
    EXPECT_EQ(Read32(ico, 18), nImage);
    EXPECT_EQ(Read32(ico, nImage), 40u);
    EXPECT_EQ(Read32(ico, nImage + 4), 32u);
    EXPECT_EQ(Read32(ico, nImage + 8), 64u);  // the colour picture and the mask
    EXPECT_EQ(Read16(ico, nImage + 12), 1u);
    EXPECT_EQ(Read16(ico, nImage + 14), 4u);
    EXPECT_EQ(Read32(ico, nImage + 16), 0u);
    const uint32_t nColours = Read32(ico, nImage + 32);
    EXPECT_TRUE(nColours == 0 || nColours == 16) << nColours;

    // The corners are transparent, the middle is not.
    const size_t nMask = nImage + 40 + 16 * 4 + nColourBytes;
    auto IsTransparent = [&](int x, int y) { return (ico.at(nMask + (31 - y) * 4 + x / 8) & (0x80 >> (x % 8))) != 0; };
    for (int nCorner : {0, 31}) {
        EXPECT_TRUE(IsTransparent(nCorner, nCorner));
        EXPECT_TRUE(IsTransparent(31 - nCorner, nCorner));
    }
    EXPECT_FALSE(IsTransparent(16, 16));
    std::set<unsigned> used;
    const size_t nColour = nImage + 40 + 16 * 4;
    for (size_t i = 0; i < nColourBytes; ++i) {
        used.insert(ico[nColour + i] >> 4);
        used.insert(ico[nColour + i] & 0x0F);
    }
    EXPECT_GE(used.size(), 3u);
}

TEST(Assets, TheCommittedFilesAreWhatTheToolDraws)
{
    test::CScratchFolder folder;
    std::string command = std::string("'") + QUORVEL_MAKE_ASSETS + "' drawn";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const char* szName : {"JANKEN.bmp", "MAIN.ico"}) {
        SCOPED_TRACE(szName);
        Bytes drawn = ReadFileBytes(std::string("drawn/") + szName);
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn, ReadFileBytes(g_resources + "/" + szName))
            << "run the build target 'assets' and commit game/resources";
    }
}

}  // namespace
