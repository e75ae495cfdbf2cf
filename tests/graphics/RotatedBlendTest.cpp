// Turned sprites drawn by their alpha, faded and added: a scene held to its
// golden frame in each display format, the unturned draws matching the
// straight blended ones, smoothed edges that take no colour from
// transparent pixels, and every kind of bad number answered as DrawRotated
// answers it.

#include "FrameGolden.h"
#include "GraphicsTest.h"
#include "PngFile.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using quorvelLibrary::CCanvas;
using quorvelLibrary::CSprite;
using quorvelLibrary::CSurface;
using test::CGraphicsTest;
using test::EDisplay;

// Two 16 x 16 frames: a disc whose edge fades out and a bar whose alpha
// climbs from left to right, with an arrow head so that a turn shows.
test::SPngPicture SheetPicture()
{
    // The two frames lie side by side in rows of 32 pixels, so pixel (x, y) of the second is at y
    // * 32 + 16 + x.
    std::vector<uint32_t> pixels(32 * 16, 0);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const double r = std::sqrt((x - 7.5) * (x - 7.5) + (y - 7.5) * (y - 7.5));
            // The centre lies between pixels at 7.5. Alpha is full inside radius 5, nothing beyond
            // 8 and falls evenly between: at r = 6.5 it is 255 * 1.5 / 3 = 127.5, cut to 127 by
            // the cast.
            const double a = r < 5 ? 255 : r > 8 ? 0 : 255 * (8 - r) / 3;
            // The colour is written even where alpha is 0, so a draw that ignored alpha would show
            // a square instead of a disc. Green stops at 240 and blue at 120, so neither runs into
            // its neighbour's byte.
            pixels[size_t(y) * 32 + size_t(x)] = (uint32_t(a) << 24) | 0xFF0000 | (uint32_t(x * 16) << 8) |
                                                 uint32_t(y * 8);
            // The head narrows towards the right: at x = 12 it takes rows 4 to 11, at x = 15 only
            // rows 7 and 8.
            const bool bHead = x >= 12 && std::abs(y - 7.5) < double(16 - x);
            // Outside the head the bar fills rows 5 to 10, its alpha going from 0 at x = 0 to 187
            // at x = 11, just before the solid head begins.
            const uint32_t nBarAlpha = bHead ? 255 : (y >= 5 && y <= 10) ? uint32_t(x * 17) : 0;
            pixels[size_t(y) * 32 + 16 + size_t(x)] = (nBarAlpha << 24) | (uint32_t(y * 16) << 16) | 0x4000 | 0xFF;
        }
    }
    return test::RgbaPicture(32, 16, pixels);
}

// One run of the parameterised tests: the display to open and the golden file its scene is held
// to.
struct SDrawCase {
    EDisplay display;
    const char* szGolden;
};

EDisplay DisplayOf(const SDrawCase& c)
{
    return c.display;
}

// GoogleTest finds this by argument-dependent lookup and prints the display's name for a failing
// parameter instead of the raw bytes of the struct.
void PrintTo(const SDrawCase& c, std::ostream* pStream)
{
    *pStream << test::DisplayName(c.display);
}

// Fixture run once for each display given at the end of the suite. Its helpers paint the whole
// screen, so they also serve to wipe out the draw before.
class RotatedBlends : public CGraphicsTest, public ::testing::WithParamInterface<SDrawCase> {
protected:
    // Opens the display first, then writes one picture with alpha and one without. It stops at the
    // first failure, and the tests load their surfaces only after it has succeeded because the
    // files do not exist earlier.
    bool Prepare()
    {
        return Open(GetParam().display) && WriteFile("sheet.png", test::EncodePngFile(SheetPicture())) &&
               WriteFile("hands.bmp", test::EncodeBitmapFile(test::JankenPicture()));
    }

    // A screen of coloured bands under the sprites.
    static void DrawBackground()
    {
        CCanvas canvas;
        const COLORREF bands[] = {RGB(0, 0, 0), RGB(40, 80, 160), RGB(200, 200, 200), RGB(90, 30, 10)};
        // Eight bands of 30 lines fill the 240 lines, each of the four colours coming twice, so
        // nothing from an earlier draw is left on the screen.
        for (int i = 0; i < 8; ++i)
            canvas.FillRect(0, i * 30, 320, i * 30 + 30, bands[i % 4]);
        // The yellow column crosses all the bands, and its red and green are already full, so an
        // additive draw over it has to hold those channels at their limit.
        canvas.FillRect(150, 0, 170, 240, RGB(255, 255, 0));
    }

    static void Fill(COLORREF colour)
    {
        CCanvas canvas;
        canvas.FillRect(0, 0, 320, 240, colour);
    }
};

TEST_P(RotatedBlends, HoldTheirGoldenFrame)
{
    ASSERT_TRUE(Prepare());
    CSurface sheet("sheet.png");
    CSurface hands("hands.bmp");
    // The scene needs one picture of each kind. Were the sheet to load without alpha, or the hands
    // with it, the draws below would test the wrong path, so the test ends here.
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
    hand.SetFrame(1);
    // Opacity and angle go together by column: the first is solid and unturned, the last has
    // opacity 0 at 200 degrees, where the blended and added draws must still return true while
    // showing nothing.
    const BYTE opacities[] = {255, 192, 128, 64, 0};
    const double angles[] = {0, 30, 90, 135, 200};
    for (int i = 0; i < 5; ++i) {
        const float x = 20.0f + 30 * i;
        for (int row = 0; row < 4; ++row) {
            const float y = 15.0f + 30 * row;
            // The four rows pair both filters with both scales: rows 0 and 1 take the nearest
            // pixel, rows 2 and 3 are smoothed, and the odd rows are enlarged to 1.75.
            const bool bSmooth = row >= 2;
            const double dScale = row % 2 == 0 ? 1.0 : 1.75;
            EXPECT_TRUE(bar.DrawRotatedBlended(x, y, angles[i], dScale, row == 3, opacities[i], bSmooth));
            // The additive draws go to the right half. The bar that follows is set ten pixels
            // right of the disc and eight below it, so their frames overlap and sums are added
            // onto sums.
            EXPECT_TRUE(disc.DrawRotatedAdditive(x + 150, y, angles[i] + 15, dScale, false, opacities[i], bSmooth));
            EXPECT_TRUE(bar.DrawRotatedAdditive(x + 160, y + 8, -angles[i], 1.25, false, opacities[i], bSmooth));
        }
        // The hands have no alpha and are drawn by their colour key. Columns 1 and 3 are smoothed,
        // the others not.
        EXPECT_TRUE(hand.DrawRotatedBlended(x, 145, angles[i] + 10, 1.0, false, opacities[i], i % 2 == 1));
        EXPECT_TRUE(hand.DrawRotatedAdditive(x + 150, 145, angles[i] + 10, 1.0, true, opacities[i], i % 2 == 1));
        // A picture with alpha turned by the plain turned draw is blended by it.
        EXPECT_TRUE(bar.DrawRotated(x, 190, angles[i] * 1.5, 2.0, false, false, i % 2 == 0));
        EXPECT_TRUE(disc.DrawRotated(x + 150, 190, angles[i], 2.5, false, true, i % 2 == 0));
    }
    // Clipped at every edge of the screen.
    EXPECT_TRUE(disc.DrawRotatedBlended(2, 2, 45, 3.0, false, 255, true));
    EXPECT_TRUE(bar.DrawRotatedBlended(318, 238, 100, 2.0, true, 200));
    EXPECT_TRUE(hand.DrawRotatedAdditive(-4, 230, 20, 1.0, false, 255));
    EXPECT_TRUE(bar.DrawRotatedAdditive(316, -3, 70, 1.5, false, 255, true));
    // Wholly outside: a 16 pixel frame reaches at most about 11.3 pixels from its middle, so it
    // ends near -28. Drawing nothing for that reason still counts as success.
    EXPECT_TRUE(disc.DrawRotatedBlended(-40, -40, 10, 1.0, false, 255));

    const test::SSurfacePixels pixels = test::ReadSurface(BackBuffer());
    // The comparison is told whether the 16 bit values are laid out as 555. It returns an empty
    // text on a match and otherwise the reason, which becomes the failure message.
    const std::string why = test::CompareSurfaceWithGolden(pixels, GetParam().display == EDisplay::kFullScreen555,
                                                           std::string(QUORVEL_GOLDEN_DIR "/") + GetParam().szGolden);
    EXPECT_TRUE(why.empty()) << why;
}

// Unturned at full size, the turned draws put every pixel where the straight
// blended draws put it, with the same weight, for pictures with alpha and
// for keyed ones without.
TEST_P(RotatedBlends, UnturnedAreTheStraightDraws)
{
    ASSERT_TRUE(Prepare());
    CSurface sheet("sheet.png");
    CSurface hands("hands.bmp");
    CSprite disc(&sheet);
    disc.SetSpriteSize(16, 16);
    CSprite hand(&hands);
    hand.SetSpriteSize(24, 24);
    hand.SetFrame(2);
    // The places cover the open screen, a corner, a fractional position cut by the left edge, the
    // right and bottom edges, the top edge, and one wholly off the screen.
    const float positions[][2] = {{100, 100}, {5, 5}, {-7.5f, 120}, {315, 236}, {160, -11}, {-30, -30}};
    const BYTE opacities[] = {255, 150, 1};
    for (CSprite* pSprite : {&disc, &hand}) {
        for (const auto& position : positions) {
            for (const BYTE byOpacity : opacities) {
                SCOPED_TRACE(testing::Message() << position[0] << ", " << position[1] << " at " << int(byOpacity));
                DrawBackground();
                EXPECT_TRUE(pSprite->DrawBlended(position[0], position[1], byOpacity));
                // Blending reads what is already on the screen, so the background is painted
                // afresh before each draw. Without that the second draw would start from the first
                // one's result and the two could not be equal.
                const std::vector<uint32_t> blended = test::ReadSurface(BackBuffer()).values;
                DrawBackground();
                // A full turn of 360 degrees has to come out as exactly no turn, and smoothing has
                // to leave the pixels as they are when they fall straight onto the screen's. The
                // additive draw below uses 0 degrees without smoothing instead.
                EXPECT_TRUE(pSprite->DrawRotatedBlended(position[0], position[1], 360, 1.0, false, byOpacity, true));
                EXPECT_EQ(test::ReadSurface(BackBuffer()).values, blended);

                DrawBackground();
                EXPECT_TRUE(pSprite->DrawAdditive(position[0], position[1], byOpacity));
                const std::vector<uint32_t> added = test::ReadSurface(BackBuffer()).values;
                DrawBackground();
                EXPECT_TRUE(pSprite->DrawRotatedAdditive(position[0], position[1], 0, 1.0, false, byOpacity));
                EXPECT_EQ(test::ReadSurface(BackBuffer()).values, added);
            }
            // The plain turned draw of a picture with alpha is its blended draw at full opacity.
            DrawBackground();
            // This names the disc, not the sprite of the loop, since the rule is about pictures
            // with alpha and the hands have none.
            EXPECT_TRUE(disc.DrawBlended(position[0], position[1], 255));
            const std::vector<uint32_t> blended = test::ReadSurface(BackBuffer()).values;
            DrawBackground();
            EXPECT_TRUE(disc.DrawRotated(position[0], position[1], 0, 1.0, false, false));
            EXPECT_EQ(test::ReadSurface(BackBuffer()).values, blended);
        }
    }
}

// A turned picture without alpha, blended at full opacity, is its keyed
// turned draw, pixel for pixel.
TEST_P(RotatedBlends, OfAnOpaquePictureAreTheKeyedTurnedDraw)
{
    ASSERT_TRUE(Prepare());
    CSurface hands("hands.bmp");
    CSprite hand(&hands);
    hand.SetSpriteSize(24, 24);
    const double angles[] = {17, 90, 233.5, -61};
    for (int frame = 0; frame < 3; ++frame) {
        // Only frame 1 is drawn mirrored, by the same test in both calls, so the pair always
        // agrees on it.
        hand.SetFrame(frame);
        for (const double dDegrees : angles) {
            SCOPED_TRACE(testing::Message() << "frame " << frame << " at " << dDegrees);
            DrawBackground();
            // A failed draw ends the test, because two untouched backgrounds would compare equal
            // and prove nothing.
            ASSERT_TRUE(hand.DrawRotated(150.5f, 110, dDegrees, 2.25, frame == 1, true));
            const std::vector<uint32_t> keyed = test::ReadSurface(BackBuffer()).values;
            DrawBackground();
            ASSERT_TRUE(hand.DrawRotatedBlended(150.5f, 110, dDegrees, 2.25, frame == 1, 255));
            EXPECT_EQ(test::ReadSurface(BackBuffer()).values, keyed);
        }
    }
}

// A frame of white whose transparent pixels are red: smoothed and turned, it
// leaves a white screen white, where weighing colours without their alpha
// would fringe it red, and on black it fades its edges to grey, never red.
TEST_P(RotatedBlends, SmoothedEdgesTakeNoColourFromTransparentPixels)
{
    ASSERT_TRUE(Open(GetParam().display));
    // Alpha 0 over full red: invisible by itself, but it shows as soon as a filter mixes colours
    // without weighing them by alpha.
    std::vector<uint32_t> pixels(16 * 16, 0x00FF0000);
    for (int y = 4; y < 12; ++y) {
        for (int x = 4; x < 12; ++x)
            pixels[size_t(y) * 16 + size_t(x)] = 0xFFFFFFFF;
    }
    pixels[4 * 16 + 4] = 0x80FFFFFF;
    ASSERT_TRUE(WriteFile("square.png", test::EncodePngFile(test::RgbaPicture(16, 16, pixels))));
    CSurface square("square.png");
    ASSERT_NE(square.GetAlpha(), nullptr);
    CSprite sprite(&square);
    sprite.SetSpriteSize(16, 16);
    // The comma operator fills before it reads, which lets the capture be const. Reading the
    // screen back gives white as this format stores it.
    const test::SSurfacePixels white = (Fill(RGB(255, 255, 255)), test::ReadSurface(BackBuffer()));
    const bool b32 = GetParam().display == EDisplay::kXrgb32;
    const bool b555 = GetParam().display == EDisplay::kFullScreen555;
    // At 140 even the inside of the square is mixed with the screen, yet white over white must
    // stay white.
    for (const BYTE byOpacity : {BYTE(255), BYTE(140)}) {
        Fill(RGB(255, 255, 255));
        ASSERT_TRUE(sprite.DrawRotatedBlended(160, 120, 33, 3.3, false, byOpacity, true));
        EXPECT_EQ(test::ReadSurface(BackBuffer()).values, white.values) << int(byOpacity);

        Fill(RGB(0, 0, 0));
        ASSERT_TRUE(sprite.DrawRotatedBlended(160, 120, 33, 3.3, false, byOpacity, true));
        int nGrey = 0;
        for (const uint32_t value : test::ReadSurface(BackBuffer()).values) {
            // Red and blue have five bits each in both 16 bit formats, so a grey has equal values
            // there: 0x7BEF in 565 gives 15 and 15. Green is left out because 565 gives it six
            // bits.
            const uint32_t nRed = b32 ? (value >> 16) & 0xFF : (value >> (b555 ? 10 : 11)) & 0x1F;
            const uint32_t nBlue = b32 ? value & 0xFF : value & 0x1F;
            EXPECT_EQ(nRed, nBlue) << std::hex << value;
            const uint32_t nBrightest = b32 ? 255 : 31;
            // Counts pixels that are neither black nor at the full strength of this opacity. For
            // 140 that limit is 140 at 32 bits and 31 * 140 / 255 = 17 at 16 bits.
            if (nBlue != 0 && nBlue < nBrightest * byOpacity / 255)
                ++nGrey;
        }
        EXPECT_GT(nGrey, 0) << "smoothing fades the edges";
    }
}

// Opacity 0 is a success that changes nothing. The screen is read once after all the draws, so a
// mark left by one of them is enough to fail.
TEST_P(RotatedBlends, OfNoOpacityLeaveTheScreen)
{
    ASSERT_TRUE(Prepare());
    CSurface sheet("sheet.png");
    CSurface hands("hands.bmp");
    CSprite disc(&sheet);
    disc.SetSpriteSize(16, 16);
    CSprite hand(&hands);
    hand.SetSpriteSize(24, 24);
    DrawBackground();
    const test::SSurfacePixels before = test::ReadSurface(BackBuffer());
    for (CSprite* pSprite : {&disc, &hand}) {
        for (const bool bSmooth : {false, true}) {
            EXPECT_TRUE(pSprite->DrawRotatedBlended(160, 120, 30, 2.0, false, 0, bSmooth));
            EXPECT_TRUE(pSprite->DrawRotatedAdditive(160, 120, 30, 2.0, true, 0, bSmooth));
        }
    }
    EXPECT_EQ(test::ReadSurface(BackBuffer()).values, before.values);
    // The same place and turn at opacity 16 must change the screen, which shows that the draws
    // above were aimed where they could have been seen.
    EXPECT_TRUE(disc.DrawRotatedBlended(160, 120, 30, 2.0, false, 16));
    EXPECT_NE(test::ReadSurface(BackBuffer()).values, before.values) << "a little opacity shows";
}

// Holds no expected outcome: the answer is taken from DrawRotated while the test runs, so the
// blended draws are tied to it and not to a second table.
struct SBadNumbers {
    const char* szName;
    float x;
    double dDegrees;
    double dScale;
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

const SBadNumbers kBadNumbers[] = {
    {"NaNAngle", 100, kNaN, 1},
    {"InfiniteAngle", 100, kInfinity, 1},
    {"NegativeInfiniteAngle", 100, -kInfinity, 1},
    {"NaNScale", 100, 10, kNaN},
    {"InfiniteScale", 100, 10, kInfinity},
    {"NegativeScale", 100, 10, -1},
    {"NaNPosition", std::numeric_limits<float>::quiet_NaN(), 10, 1},
    {"InfinitePosition", std::numeric_limits<float>::infinity(), 10, 1},
    {"FarPosition", 1e20f, 10, 1},
    {"TinyScale", 100, 10, 1e-12},
    {"ZeroScale", 100, 10, 0},
    {"HugeAngle", 100, 1e300, 1},
    {"HugeScale", 100, 10, 1e30},
    {"SmallScale", 100, 10, 1e-3},
    {"OffTheScreen", -5000, 10, 1},
};

// Each number gets DrawRotated's answer and DrawRotated's picture, at any opacity.
TEST_P(RotatedBlends, AnswerEveryNumberAsTheTurnedDraw)
{
    ASSERT_TRUE(Prepare());
    CSurface sheet("sheet.png");
    CSprite bar(&sheet);
    bar.SetSpriteSize(16, 16);
    bar.SetFrame(1);
    for (const SBadNumbers& c : kBadNumbers) {
        SCOPED_TRACE(c.szName);
        for (const bool bSmooth : {false, true}) {
            DrawBackground();
            const bool bResult = bar.DrawRotated(c.x, 120, c.dDegrees, c.dScale, false, false, bSmooth);
            const std::vector<uint32_t> turned = test::ReadSurface(BackBuffer()).values;
            DrawBackground();
            // Only at opacity 255 and without mirroring can the blended draw equal the plain one,
            // so the pictures are compared here and nowhere below.
            EXPECT_EQ(bar.DrawRotatedBlended(c.x, 120, c.dDegrees, c.dScale, false, 255, bSmooth), bResult);
            EXPECT_EQ(test::ReadSurface(BackBuffer()).values, turned);
            for (const BYTE byOpacity : {BYTE(0), BYTE(77), BYTE(255)}) {
                DrawBackground();
                // From here only the answers count. At opacity 0 a refused number must still be
                // refused, so the number has to be judged before a draw that shows nothing is
                // passed as done.
                EXPECT_EQ(bar.DrawRotatedAdditive(c.x, 120, c.dDegrees, c.dScale, true, byOpacity, bSmooth), bResult)
                    << int(byOpacity);
                EXPECT_EQ(bar.DrawRotatedBlended(c.x, 120, c.dDegrees, c.dScale, true, byOpacity, bSmooth), bResult)
                    << int(byOpacity);
            }
        }
    }
}

// Both 565 displays name the same golden file, so the window and the full screen must give the
// same picture.
INSTANTIATE_TEST_SUITE_P(Displays, RotatedBlends,
                         ::testing::ValuesIn(test::Arrangeable(std::vector<SDrawCase>{
                             {EDisplay::kXrgb32, "rotated_blends_32.png"},
                             {EDisplay::kRgb565, "rotated_blends_565.png"},
                             {EDisplay::kFullScreen565, "rotated_blends_565.png"},
                             {EDisplay::kFullScreen555, "rotated_blends_555.png"},
                         })),
                         [](const ::testing::TestParamInfo<SDrawCase>& testCase) {
                             // GoogleTest needs these names to be unique and made of letters,
                             // digits and underscores, so the display names must keep to that.
                             return std::string(test::DisplayName(testCase.param.display));
                         });

class RotatedBlendsWithout : public CGraphicsTest {};

TEST_F(RotatedBlendsWithout, ASurfaceOrAScreenDrawNothing)
{
    // No display is open yet and the sprite has no surface. The additive call shows that opacity 0
    // does not turn this failure into a success.
    CSprite none;
    EXPECT_FALSE(none.DrawRotatedBlended(10, 10, 30, 1, false, 255));
    EXPECT_FALSE(none.DrawRotatedAdditive(10, 10, 30, 1, false, 0));
    CSurface empty;
    CSprite ofEmpty(&empty);
    EXPECT_FALSE(ofEmpty.DrawRotatedBlended(10, 10, 30, 1, false, 255));
    ASSERT_TRUE(Open());
    ASSERT_TRUE(WriteFile("sheet.png", test::EncodePngFile(SheetPicture())));
    CSurface sheet("sheet.png");
    CSprite disc(&sheet);
    disc.SetSpriteSize(16, 16);
    // The sheet is 32 pixels wide, so a frame from 24 to 40 runs eight pixels past its right edge.
    disc.SetSpriteRect(24, 0, 40, 16);
    EXPECT_FALSE(disc.DrawRotatedBlended(10, 10, 30, 1, false, 255)) << "a frame beyond its picture";
    // A good frame is put back before closing, so that the missing screen is the only thing left
    // to make the last draw fail.
    disc.SetSpriteRect(0, 0, 16, 16);
    Close();
    EXPECT_FALSE(disc.DrawRotatedAdditive(10, 10, 30, 1, false, 255)) << "no virtual screen";
}

}  // namespace
