// Pictures with alpha: PNG files of every colour type and 32-bit bitmaps
// keep their alpha beside the surface, damaged or huge PNG files are refused,
// and sprites drawn blended or added, with an opacity, hold their golden
// frames in each display format.

#include "FrameGolden.h"
#include "GraphicsTest.h"
#include "PngFile.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using quorvelLibrary::CCanvas;
using quorvelLibrary::CSprite;
using quorvelLibrary::CSurface;
using test::CGraphicsTest;
using test::EDisplay;
using test::SPngPicture;

struct SPngCase {
    const char* szName;
    SPngPicture picture;
    // What the four pixels (2 x 2) load as: 0xRRGGBB on a 32-bit display.
    uint32_t colours[4];
    // Their alpha, or all 255 where the picture has none.
    uint8_t alpha[4];
    bool bHasAlpha;
};

void PrintTo(const SPngCase& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

SPngPicture Picture(uint8_t nColorType, uint8_t nBitDepth, std::vector<std::vector<uint8_t>> rows,
                    std::vector<uint8_t> palette = {}, std::vector<uint8_t> transparency = {})
{
    SPngPicture picture;
    picture.nWidth = 2;
    picture.nHeight = 2;
    picture.nColorType = nColorType;
    picture.nBitDepth = nBitDepth;
    picture.rows = std::move(rows);
    picture.palette = std::move(palette);
    picture.transparency = std::move(transparency);
    return picture;
}

SPngPicture WithEmptyDataChunkFirst(SPngPicture picture)
{
    picture.bEmptyDataChunkFirst = true;
    return picture;
}

const std::vector<SPngCase> kPngCases = {
    {"Rgba8",
     Picture(6, 8, {{255, 0, 0, 255, 0, 255, 0, 128}, {0, 0, 255, 0, 255, 255, 255, 64}}),
     {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF},
     {255, 128, 0, 64},
     true},
    // An empty chunk of pixels holds none: the picture is the one after it.
    {"EmptyDataChunkFirst",
     WithEmptyDataChunkFirst(Picture(6, 8, {{255, 0, 0, 255, 0, 255, 0, 128}, {0, 0, 255, 0, 255, 255, 255, 64}})),
     {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF},
     {255, 128, 0, 64},
     true},
    {"Rgb8",
     Picture(2, 8, {{255, 0, 0, 0, 255, 0}, {0, 0, 255, 10, 20, 30}}),
     {0xFF0000, 0x00FF00, 0x0000FF, 0x0A141E},
     {255, 255, 255, 255},
     false},
    // A transparent colour named by tRNS.
    {"Rgb8Keyed",
     Picture(2, 8, {{255, 0, 0, 0, 255, 0}, {0, 0, 255, 0, 255, 0}}, {}, {0, 0, 0, 255, 0, 0}),
     {0xFF0000, 0x00FF00, 0x0000FF, 0x00FF00},
     {255, 0, 255, 0},
     true},
    {"Grey8",
     Picture(0, 8, {{0, 100}, {200, 255}}),
     {0x000000, 0x646464, 0xC8C8C8, 0xFFFFFF},
     {255, 255, 255, 255},
     false},
    {"Grey1", Picture(0, 1, {{0x40}, {0x80}}), {0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000}, {255, 255, 255, 255}, false},
    {"GreyAlpha8",
     Picture(4, 8, {{50, 255, 50, 0}, {150, 1, 250, 254}}),
     {0x323232, 0x323232, 0x969696, 0xFAFAFA},
     {255, 0, 1, 254},
     true},
    {"Palette8",
     Picture(3, 8, {{0, 1}, {2, 0}}, {255, 0, 0, 0, 255, 0, 0, 0, 255}),
     {0xFF0000, 0x00FF00, 0x0000FF, 0xFF0000},
     {255, 255, 255, 255},
     false},
    // Entries beyond the tRNS chunk are opaque.
    {"Palette4Transparent",
     Picture(3, 4, {{0x01}, {0x20}}, {255, 0, 0, 0, 255, 0, 0, 0, 255}, {0, 99}),
     {0xFF0000, 0x00FF00, 0x0000FF, 0xFF0000},
     {0, 99, 255, 0},
     true},
    // Sixteen bits a channel keep their high byte.
    {"Rgba16",
     Picture(6, 16,
             {{0xFF, 0x00, 0, 0, 0, 0, 0xFF, 0xFF, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0x80, 0x00},
              {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x40, 0xFF}}),
     {0xFF0000, 0x12569A, 0x000000, 0xFFFFFF},
     {255, 128, 0, 64},
     true},
    {"Grey16",
     Picture(0, 16, {{0x00, 0xFF, 0x7F, 0x00}, {0xFF, 0xFF, 0x01, 0x02}}),
     {0x000000, 0x7F7F7F, 0xFFFFFF, 0x010101},
     {255, 255, 255, 255},
     false},
};

class PngPictures : public CGraphicsTest, public ::testing::WithParamInterface<SPngCase> {};

TEST_P(PngPictures, LoadTheirColoursAndKeepTheirAlpha)
{
    const SPngCase& c = GetParam();
    ASSERT_TRUE(Open());
    ASSERT_TRUE(WriteFile("picture.png", test::EncodePngFile(c.picture)));
    CSurface surface;
    ASSERT_EQ(surface.Load("picture.png"), 1);
    int nWidth = 0, nHeight = 0;
    surface.GetSurfaceSize(&nWidth, &nHeight);
    ASSERT_EQ(nWidth, 2);
    ASSERT_EQ(nHeight, 2);
    const test::SSurfacePixels pixels = test::ReadSurface(surface.GetSurface());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pixels.At(i % 2, i / 2), c.colours[i]) << "pixel " << i;
    const BYTE* pAlpha = surface.GetAlpha();
    ASSERT_EQ(pAlpha != nullptr, c.bHasAlpha);
    for (int i = 0; i < 4 && pAlpha != nullptr; ++i)
        EXPECT_EQ(pAlpha[i], c.alpha[i]) << "pixel " << i;
    // The key stays the top-left pixel's colour, whatever its alpha.
    EXPECT_EQ(test::ColorKeyOf(surface.GetSurface()), c.colours[0]);
}

INSTANTIATE_TEST_SUITE_P(Files, PngPictures, ::testing::ValuesIn(kPngCases),
                         [](const ::testing::TestParamInfo<SPngCase>& testCase) { return testCase.param.szName; });

class PngResources : public CGraphicsTest {};

TEST_F(PngResources, LoadByTheirNameWithTheirAlpha)
{
    ASSERT_TRUE(Open());
    CSurface surface;
    ASSERT_EQ(surface.Load("GLOW"), 1);
    const test::SSurfacePixels pixels = test::ReadSurface(surface.GetSurface());
    EXPECT_EQ(pixels.values, (std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}));
    const BYTE* pAlpha = surface.GetAlpha();
    ASSERT_NE(pAlpha, nullptr);
    EXPECT_EQ(std::vector<BYTE>(pAlpha, pAlpha + 4), (std::vector<BYTE>{255, 128, 0, 64}));
}

// A valid 4 x 4 RGBA file, to spoil.
std::vector<uint8_t> GoodPng()
{
    return test::EncodePngFile(test::RgbaPicture(4, 4, std::vector<uint32_t>(16, 0x80FF8000)));
}

void SetBE32(std::vector<uint8_t>& bytes, size_t nOffset, uint32_t nValue)
{
    for (int i = 0; i < 4; ++i)
        bytes[nOffset + size_t(i)] = uint8_t(nValue >> (24 - 8 * i));
}

struct SRefusedCase {
    const char* szName;
    std::vector<uint8_t> bytes;
};

void PrintTo(const SRefusedCase& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

std::vector<SRefusedCase> RefusedCases()
{
    std::vector<SRefusedCase> cases;
    std::vector<uint8_t> bytes = GoodPng();
    bytes.resize(bytes.size() - 30);
    cases.push_back({"CutInItsPixels", bytes});
    bytes = GoodPng();
    bytes.resize(8);
    cases.push_back({"SignatureAlone", bytes});
    bytes = GoodPng();
    SetBE32(bytes, 16, 0);
    cases.push_back({"ZeroWide", bytes});
    bytes = GoodPng();
    SetBE32(bytes, 20, 0);
    cases.push_back({"ZeroHigh", bytes});
    bytes = GoodPng();
    SetBE32(bytes, 16, 20000);
    cases.push_back({"WiderThanTheLimit", bytes});
    bytes = GoodPng();
    SetBE32(bytes, 16, 16384);
    SetBE32(bytes, 20, 2048);
    cases.push_back({"MorePixelsThanTheLimit", bytes});
    bytes = GoodPng();
    SetBE32(bytes, 16, 0x7FFFFFFF);
    SetBE32(bytes, 20, 0x7FFFFFFF);
    cases.push_back({"Enormous", bytes});
    // The stored block's length and its complement disagree.
    bytes = GoodPng();
    bytes[8 + 25 + 8 + 2 + 3] ^= 0x55;
    cases.push_back({"DamagedPixels", bytes});
    // A chunk that claims more bytes than the file holds, asking no memory for them.
    bytes = GoodPng();
    SetBE32(bytes, 8 + 25, 0x7FFFFFF0);
    cases.push_back({"ChunkLongerThanTheFile", bytes});
    bytes = GoodPng();
    bytes[8 + 8 + 9] = 5;
    cases.push_back({"NoSuchColourType", bytes});
    bytes = GoodPng();
    bytes[12] = 'X';
    cases.push_back({"NoHeaderChunk", bytes});
    return cases;
}

class RefusedPngFiles : public CGraphicsTest, public ::testing::WithParamInterface<SRefusedCase> {};

TEST_P(RefusedPngFiles, LeaveTheSurfaceEmpty)
{
    ASSERT_TRUE(Open());
    ASSERT_TRUE(WriteFile("good.png", GoodPng()));
    ASSERT_TRUE(WriteFile("bad.png", GetParam().bytes));
    CSurface surface("good.png");
    ASSERT_NE(surface.GetAlpha(), nullptr);
    EXPECT_EQ(surface.Load("bad.png"), 0);
    EXPECT_EQ(surface.GetSurface(), nullptr);
    EXPECT_EQ(surface.GetAlpha(), nullptr);
    // A sprite of the empty surface draws nothing and says so.
    CSprite sprite(&surface);
    EXPECT_FALSE(sprite.DrawBlended(10, 10, 255));
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedPngFiles, ::testing::ValuesIn(RefusedCases()),
                         [](const ::testing::TestParamInfo<SRefusedCase>& testCase) { return testCase.param.szName; });

struct SBitmapAlphaCase {
    const char* szName;
    uint32_t nInfoSize;
    uint32_t nCompression;
    uint32_t pixels[4];
    bool bHasAlpha;
};

void PrintTo(const SBitmapAlphaCase& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

class BitmapAlpha : public CGraphicsTest, public ::testing::WithParamInterface<SBitmapAlphaCase> {};

TEST_P(BitmapAlpha, IsKeptWhereTheHighBytesHoldOne)
{
    const SBitmapAlphaCase& c = GetParam();
    ASSERT_TRUE(Open());
    test::SBitmapPicture picture = test::BlankPicture(2, 2, 32);
    picture.nInfoSize = c.nInfoSize;
    picture.nCompression = c.nCompression;
    if (c.nCompression == BI_BITFIELDS) {
        picture.masks[0] = 0x00FF0000;
        picture.masks[1] = 0x0000FF00;
        picture.masks[2] = 0x000000FF;
    }
    picture.pixels.assign(c.pixels, c.pixels + 4);
    std::vector<uint8_t> bytes = test::EncodeBitmapFile(picture);
    // The alpha mask follows the colour masks in a V3 header and the larger ones.
    if (c.nCompression == BI_BITFIELDS && c.nInfoSize >= 56) {
        for (size_t i = 0; i < 4; ++i)
            bytes[66 + i] = uint8_t(0xFF000000u >> (8 * i));
    }
    ASSERT_TRUE(WriteFile("alpha.bmp", bytes));
    CSurface surface;
    ASSERT_EQ(surface.Load("alpha.bmp"), 1);
    const test::SSurfacePixels pixels = test::ReadSurface(surface.GetSurface());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pixels.At(i % 2, i / 2), c.pixels[i] & 0xFFFFFF) << "pixel " << i << ": its colour alone";
    const BYTE* pAlpha = surface.GetAlpha();
    ASSERT_EQ(pAlpha != nullptr, c.bHasAlpha);
    for (int i = 0; i < 4 && pAlpha != nullptr; ++i)
        EXPECT_EQ(pAlpha[i], c.pixels[i] >> 24) << "pixel " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BitmapAlpha,
    ::testing::Values(
        SBitmapAlphaCase{"Plain", 40, BI_RGB, {0x80FF0000, 0xFF00FF00, 0x000000FF, 0x40FFFFFF}, true},
        SBitmapAlphaCase{"PlainWithoutAlpha", 40, BI_RGB, {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF}, false},
        SBitmapAlphaCase{"PlainOpaque", 40, BI_RGB, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}, false},
        SBitmapAlphaCase{"V4", 108, BI_BITFIELDS, {0x00FF0000, 0x7F00FF00, 0xFF0000FF, 0x01FFFFFF}, true},
        SBitmapAlphaCase{"V5Plain", 124, BI_RGB, {0xC0FF0000, 0xFF00FF00, 0x000000FF, 0x40FFFFFF}, true}),
    [](const ::testing::TestParamInfo<SBitmapAlphaCase>& testCase) { return testCase.param.szName; });

// The sheet of the drawn frames: two 16 x 16 frames, a disc whose edge fades
// out and a bar whose alpha climbs from left to right.
SPngPicture SheetPicture()
{
    std::vector<uint32_t> pixels(32 * 16, 0);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const double r = std::sqrt((x - 7.5) * (x - 7.5) + (y - 7.5) * (y - 7.5));
            const double a = r < 5 ? 255 : r > 8 ? 0 : 255 * (8 - r) / 3;
            pixels[size_t(y) * 32 + size_t(x)] = (uint32_t(a) << 24) | 0xFF0000 | (uint32_t(x * 16) << 8) |
                                                 uint32_t(y * 8);
            pixels[size_t(y) * 32 + 16 + size_t(x)] = (uint32_t(x * 17) << 24) | (uint32_t(y * 16) << 16) | 0x4000 |
                                                      0xFF;
        }
    }
    return test::RgbaPicture(32, 16, pixels);
}

struct SDrawCase {
    EDisplay display;
    const char* szGolden;
};

EDisplay DisplayOf(const SDrawCase& c)
{
    return c.display;
}

void PrintTo(const SDrawCase& c, std::ostream* pStream)
{
    *pStream << test::DisplayName(c.display);
}

class BlendedDraws : public CGraphicsTest, public ::testing::WithParamInterface<SDrawCase> {
protected:
    // A screen of coloured bands under the sprites.
    static void DrawBackground()
    {
        CCanvas canvas;
        const COLORREF bands[] = {RGB(0, 0, 0), RGB(40, 80, 160), RGB(200, 200, 200), RGB(90, 30, 10)};
        for (int i = 0; i < 8; ++i)
            canvas.FillRect(0, i * 30, 320, i * 30 + 30, bands[i % 4]);
        canvas.FillRect(150, 0, 170, 240, RGB(255, 255, 0));
    }
};

TEST_P(BlendedDraws, HoldTheirGoldenFrame)
{
    ASSERT_TRUE(Open(GetParam().display));
    ASSERT_TRUE(WriteFile("sheet.png", test::EncodePngFile(SheetPicture())));
    ASSERT_TRUE(WriteFile("hands.bmp", test::EncodeBitmapFile(test::JankenPicture())));
    CSurface sheet("sheet.png");
    CSurface hands("hands.bmp");
    ASSERT_NE(sheet.GetAlpha(), nullptr);
    ASSERT_EQ(hands.GetAlpha(), nullptr);
    DrawBackground();

    CSprite disc(&sheet);
    disc.SetSpriteSize(16, 16);
    CSprite bar(&sheet);
    bar.SetSpriteSize(16, 16);
    bar.SetFrame(1);
    CSprite hand(&hands);
    hand.SetSpriteSize(24, 24);
    hand.SetFrame(2);
    const BYTE opacities[] = {255, 192, 128, 64, 0};
    for (int i = 0; i < 5; ++i) {
        for (int row = 0; row < 8; ++row) {
            const float x = 20.0f + 24 * i + (row % 2) * 150;
            const float y = 15.0f + 30 * (row / 2) + 8;
            if (row % 2 == 0) {
                EXPECT_TRUE(disc.DrawBlended(x, y, opacities[i]));
                EXPECT_TRUE(bar.DrawAdditive(x + 8, y + 4, opacities[i]));
            } else {
                EXPECT_TRUE(bar.DrawBlended(x, y, opacities[i]));
                EXPECT_TRUE(disc.DrawAdditive(x + 8, y + 4, opacities[i]));
            }
        }
        EXPECT_TRUE(hand.DrawBlended(30.0f + 40 * i, 140, opacities[i]));
        EXPECT_TRUE(hand.DrawAdditive(30.0f + 40 * i, 170, opacities[i]));
    }
    // Trimmed at every edge of the screen.
    EXPECT_TRUE(disc.DrawBlended(2, 2, 255));
    EXPECT_TRUE(disc.DrawBlended(318, 238, 200));
    EXPECT_TRUE(hand.DrawAdditive(-4, 230, 255));
    EXPECT_TRUE(bar.DrawAdditive(316, -3, 255));
    EXPECT_TRUE(disc.DrawBlended(-40, -40, 255));
    EXPECT_TRUE(disc.DrawBlended(1e9f, 5, 255));

    const test::SSurfacePixels pixels = test::ReadSurface(BackBuffer());
    const std::string why = test::CompareSurfaceWithGolden(pixels, GetParam().display == EDisplay::kFullScreen555,
                                                           std::string(QUORVEL_GOLDEN_DIR "/") + GetParam().szGolden);
    EXPECT_TRUE(why.empty()) << why;
}

// Drawn opaque, a picture without alpha is a keyed Draw, trimmed alike.
TEST_P(BlendedDraws, OfAnOpaquePictureAreTheKeyedDraw)
{
    ASSERT_TRUE(Open(GetParam().display));
    ASSERT_TRUE(WriteFile("hands.bmp", test::EncodeBitmapFile(test::JankenPicture())));
    CSurface hands("hands.bmp");
    CSprite hand(&hands);
    hand.SetSpriteSize(24, 24);
    const float positions[][2] = {{100, 100}, {5, 5}, {-7.5f, 120}, {315, 236}, {160, -11}, {-30, -30}};
    for (int frame = 0; frame < 3; ++frame) {
        hand.SetFrame(frame);
        for (const auto& position : positions) {
            DrawBackground();
            hand.Draw(position[0], position[1], true);
            const test::SSurfacePixels drawn = test::ReadSurface(BackBuffer());
            DrawBackground();
            EXPECT_TRUE(hand.DrawBlended(position[0], position[1], 255));
            EXPECT_EQ(test::ReadSurface(BackBuffer()).values, drawn.values)
                << "frame " << frame << " at " << position[0] << ", " << position[1];
        }
    }
}

TEST_P(BlendedDraws, OfNoOpacityLeaveTheScreen)
{
    ASSERT_TRUE(Open(GetParam().display));
    ASSERT_TRUE(WriteFile("sheet.png", test::EncodePngFile(SheetPicture())));
    CSurface sheet("sheet.png");
    CSprite disc(&sheet);
    DrawBackground();
    const test::SSurfacePixels before = test::ReadSurface(BackBuffer());
    EXPECT_TRUE(disc.DrawBlended(160, 120, 0));
    EXPECT_TRUE(disc.DrawAdditive(160, 120, 0));
    EXPECT_EQ(test::ReadSurface(BackBuffer()).values, before.values);
    EXPECT_TRUE(disc.DrawBlended(160, 120, 16));
    EXPECT_NE(test::ReadSurface(BackBuffer()).values, before.values) << "a little opacity shows";
}

INSTANTIATE_TEST_SUITE_P(Displays, BlendedDraws,
                         ::testing::ValuesIn(test::Arrangeable(std::vector<SDrawCase>{
                             {EDisplay::kXrgb32, "alpha_draws_32.png"},
                             {EDisplay::kRgb565, "alpha_draws_565.png"},
                             {EDisplay::kFullScreen565, "alpha_draws_565.png"},
                             {EDisplay::kFullScreen555, "alpha_draws_555.png"},
                         })),
                         [](const ::testing::TestParamInfo<SDrawCase>& testCase) {
                             return std::string(test::DisplayName(testCase.param.display));
                         });

class BlendedDrawsWithout : public CGraphicsTest {};

TEST_F(BlendedDrawsWithout, ASurfaceOrAScreenDrawNothing)
{
    CSprite none;
    EXPECT_FALSE(none.DrawBlended(10, 10, 255));
    EXPECT_FALSE(none.DrawAdditive(10, 10, 255));
    CSurface empty;
    CSprite ofEmpty(&empty);
    EXPECT_FALSE(ofEmpty.DrawBlended(10, 10, 255));
    ASSERT_TRUE(Open());
    ASSERT_TRUE(WriteFile("sheet.png", test::EncodePngFile(SheetPicture())));
    CSurface sheet("sheet.png");
    CSprite disc(&sheet);
    Close();
    EXPECT_FALSE(disc.DrawBlended(10, 10, 255)) << "no virtual screen";
}

}  // namespace
