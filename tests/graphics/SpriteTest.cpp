// CSprite: frames cut from a surface and drawn onto the virtual screen,
// checked pixel by pixel on the back buffer.

#include "GraphicsTest.h"
#include "host/HostControl.h"

#include <cstring>
#include <functional>

namespace {

using quorvelLibrary::CSprite;
using quorvelLibrary::CSurface;
using test::CGraphicsTest;
namespace headless = host::headless;

const uint32_t kScreen = 0x123456;

// The fields of a sprite, read the way a derived class reads them.
struct CSpriteProbe : CSprite {
    using CSprite::CSprite;
    RECT Rect() const { return m_rcSprite; }
    float CenterX() const { return m_fCenterX; }
    float CenterY() const { return m_fCenterY; }
    int SurfaceWidth() const { return m_nSurfaceWidth; }
};

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Describe(const RECT& rc)
{
    return "(" + std::to_string(rc.left) + ", " + std::to_string(rc.top) + ", " + std::to_string(rc.right) + ", " +
           std::to_string(rc.bottom) + ")";
}

#define EXPECT_RECT(actual, ...) EXPECT_PRED2(SameRect, actual, (RECT{__VA_ARGS__})) << Describe(actual)

// A sheet of 72 x 48 at 24 bits in which every pixel tells where it lies.
uint32_t GridAt(int x, int y)
{
    return (uint32_t(x * 3 + 1) << 16) | (uint32_t(y * 5 + 1) << 8) | 0x80;
}

test::SBitmapPicture GridPicture()
{
    test::SBitmapPicture picture = test::BlankPicture(72, 48, 24);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 72; ++x)
            picture.At(x, y) = GridAt(x, y);
    }
    return picture;
}

// The sheet position a grid pixel came from, or false for any other colour.
bool FromGrid(uint32_t value, int& x, int& y)
{
    const int red = int(value >> 16 & 0xFF);
    const int green = int(value >> 8 & 0xFF);
    if ((value & 0xFF) != 0x80 || (red - 1) % 3 != 0 || (green - 1) % 5 != 0)
        return false;
    x = (red - 1) / 3;
    y = (green - 1) / 5;
    return true;
}

class Sprite : public CGraphicsTest {
protected:
    void SetUp() override
    {
        CGraphicsTest::SetUp();
        ASSERT_TRUE(Open());
        ASSERT_TRUE(WriteFile("grid.bmp", test::EncodeBitmapFile(GridPicture())));
        ASSERT_EQ(m_grid.Load("grid.bmp"), 1);
        ASSERT_EQ(m_hands.Load("JANKEN"), 1);
        test::FillSurface(BackBuffer(), nullptr, kScreen);
    }
    void TearDown() override
    {
        m_grid = CSurface();
        m_hands = CSurface();
        CGraphicsTest::TearDown();
    }

    // Every pixel of the virtual screen against what it should be.
    void ExpectScreen(const std::function<uint32_t(int, int)>& expected)
    {
        const test::SSurfacePixels pixels = test::ReadSurface(BackBuffer());
        ASSERT_EQ(pixels.nWidth, 320);
        int nWrong = 0;
        for (int y = 0; y < pixels.nHeight; ++y) {
            for (int x = 0; x < pixels.nWidth; ++x) {
                const uint32_t value = pixels.At(x, y);
                if (value != expected(x, y) && ++nWrong <= 5)
                    ADD_FAILURE() << "at (" << x << ", " << y << "): " << std::hex << value << " instead of "
                                  << expected(x, y);
            }
        }
        EXPECT_EQ(nWrong, 0);
    }
    // The screen with one rectangle of the grid at a place.
    void ExpectGridAt(int nLeft, int nTop, int nSourceLeft, int nSourceTop, int nWidth, int nHeight)
    {
        ExpectScreen([=](int x, int y) {
            if (x < nLeft || y < nTop || x >= nLeft + nWidth || y >= nTop + nHeight)
                return kScreen;
            return GridAt(nSourceLeft + x - nLeft, nSourceTop + y - nTop);
        });
    }
    void ExpectUntouched()
    {
        ExpectScreen([](int, int) { return kScreen; });
    }

    CSurface m_grid;
    CSurface m_hands;
};

TEST_F(Sprite, FramesAreCutRowByRowFromTheSurfaceWidth)
{
    CSpriteProbe sprite(&m_hands);
    int nWidth = 0;
    int nHeight = 0;
    sprite.GetSpriteSize(&nWidth, &nHeight);
    EXPECT_EQ(nWidth, 72) << "a new sprite is the whole surface";
    EXPECT_EQ(nHeight, 24);
    EXPECT_RECT(sprite.Rect(), 0, 0, 72, 24);
    EXPECT_EQ(sprite.SurfaceWidth(), 72);

    sprite.SetSpriteSize(24, 24);
    EXPECT_RECT(sprite.Rect(), 0, 0, 24, 24);
    const RECT frames[] = {{0, 0, 24, 24}, {24, 0, 48, 24}, {48, 0, 72, 24}, {0, 24, 24, 48}, {-24, 0, 0, 24}};
    const int numbers[] = {0, 1, 2, 3, -1};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(numbers[i]);
        sprite.SetFrame(numbers[i]);
        EXPECT_RECT(sprite.Rect(), frames[i].left, frames[i].top, frames[i].right, frames[i].bottom);
    }

    // A new surface undoes the frame size.
    sprite.SetSurface(&m_grid);
    sprite.GetSpriteSize(&nWidth, &nHeight);
    EXPECT_EQ(nWidth, 72);
    EXPECT_EQ(nHeight, 48);
    sprite.SetSurface(nullptr);
    sprite.GetSpriteSize(&nWidth, &nHeight);
    EXPECT_EQ(nHeight, 48) << "a null surface changes nothing";

    // Smaller frames make more of them to a row.
    sprite.SetSpriteSize(12, 16);
    sprite.SetFrame(10);
    EXPECT_RECT(sprite.Rect(), 48, 16, 60, 32);

    // A rectangle of its own gives the size that later frames use.
    sprite.SetSpriteRect(24, 0, 48, 24);
    EXPECT_EQ(sprite.CenterX(), 12.0f);
    sprite.SetFrame(4);
    EXPECT_RECT(sprite.Rect(), 24, 24, 48, 48);
}

TEST_F(Sprite, OriginFlagsPutTheOriginOnAnEdgeOrTheCentre)
{
    struct Case {
        unsigned char flags;
        float x;
        float y;
    };
    const Case cases[] = {
        {0x00, 12, 12}, {0x09, 0, 0}, {0x24, 24, 24}, {0x05, 0, 12}, {0x28, 12, 0}, {0x42, 12, 12}, {0x21, 0, 24},
    };
    CSpriteProbe sprite(&m_hands);
    sprite.SetSpriteSize(24, 24);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.flags));
        sprite.SetCenterPosition(c.flags);
        EXPECT_EQ(sprite.GetCenterPosition(), c.flags);
        EXPECT_EQ(sprite.CenterX(), c.x);
        EXPECT_EQ(sprite.CenterY(), c.y);
    }
    // The size recomputes the origin by the same rule, in halves where it is odd.
    sprite.SetCenterPosition(0x04);
    sprite.SetSpriteSize(10, 7);
    EXPECT_EQ(sprite.CenterX(), 10.0f);
    EXPECT_EQ(sprite.CenterY(), 3.5f);
    sprite.SetCenterPosition(0x00);
    sprite.SetSpriteSize(7, 5);
    EXPECT_EQ(sprite.CenterX(), 3.5f);
    EXPECT_EQ(sprite.CenterY(), 2.5f);
}

TEST_F(Sprite, KeyedDrawPutsTheCentredFrameAroundThePosition)
{
    CSprite sprite(&m_hands);
    sprite.SetSpriteSize(24, 24);
    sprite.Draw(160, 120, true);
    // Corner (148, 108): the square from 4 to 19 is drawn, the green around it is not.
    ExpectScreen([](int x, int y) {
        const int u = x - 148;
        const int v = y - 108;
        if (u == 5 && v == 6)
            return 0x204060u;
        return u >= 4 && u < 20 && v >= 4 && v < 20 ? 0xFF0000u : kScreen;
    });

    test::FillSurface(BackBuffer(), nullptr, kScreen);
    sprite.SetFrame(1);
    sprite.Draw(160, 120, false);
    ExpectScreen([](int x, int y) {
        const int u = x - 148;
        const int v = y - 108;
        if (u < 0 || v < 0 || u >= 24 || v >= 24)
            return kScreen;
        if (u == 5 && v == 6)
            return 0x204060u;
        return u >= 4 && u < 20 && v >= 4 && v < 20 ? 0x0000FFu : 0x00FF00u;
    });
}

struct STrimCase {
    const char* szName;
    float x;
    float y;
    // Where the drawn part lands, where it starts in the frame, and its size.
    int nLeft;
    int nTop;
    int nSourceLeft;
    int nSourceTop;
    int nWidth;
    int nHeight;
};

void PrintTo(const STrimCase& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

class SpriteTrims : public Sprite, public ::testing::WithParamInterface<STrimCase> {};

TEST_P(SpriteTrims, TrimmedDrawKeepsThePartOnTheScreen)
{
    const STrimCase& c = GetParam();
    CSprite sprite(&m_grid);
    sprite.SetSpriteSize(24, 24);
    sprite.Draw(c.x, c.y, false);
    ExpectGridAt(c.nLeft, c.nTop, c.nSourceLeft, c.nSourceTop, c.nWidth, c.nHeight);
}

INSTANTIATE_TEST_SUITE_P(Positions, SpriteTrims,
                         ::testing::Values(STrimCase{"TopLeft", 5, 5, 0, 0, 7, 7, 17, 17},
                                           STrimCase{"Right", 315, 120, 303, 108, 0, 0, 17, 24},
                                           STrimCase{"OnePastTheRight", 309, 120, 297, 108, 0, 0, 23, 24},
                                           STrimCase{"FlushRight", 308, 120, 296, 108, 0, 0, 24, 24},
                                           STrimCase{"Bottom", 160, 235, 148, 223, 0, 0, 24, 17},
                                           STrimCase{"HalfLeftOfZero", 11.5f, 50, 0, 38, 0, 0, 24, 24},
                                           STrimCase{"OneAndAHalfLeftOfZero", 10.5f, 50, 0, 38, 1, 0, 23, 24},
                                           STrimCase{"TruncatedTowardZero", 22.9f, 50.99f, 10, 38, 0, 0, 24, 24},
                                           STrimCase{"WhollyOff", -100, -100, 0, 0, 0, 0, 0, 0},
                                           STrimCase{"OffTheRight", 400, 120, 0, 0, 0, 0, 0, 0}),
                         [](const ::testing::TestParamInfo<STrimCase>& testCase) { return testCase.param.szName; });

TEST_F(Sprite, FramesBeyondTheSheetDrawNothing)
{
    CSprite sprite(&m_grid);
    sprite.SetSpriteSize(24, 24);
    for (int nFrame : {6, -1, -4}) {
        SCOPED_TRACE(nFrame);
        sprite.SetFrame(nFrame);
        sprite.Draw(160, 120, false);
        sprite.Draw(160, 120, 2.0, false);
        sprite.DrawMirror(160, 120, false);
        ExpectUntouched();
    }
}

TEST_F(Sprite, ScaledDrawGrowsRightAndDownFromTheUnscaledCorner)
{
    CSprite sprite(&m_grid);
    sprite.SetSpriteSize(24, 24);
    sprite.SetFrame(4);
    // Corner (100, 50), frame 4 starting at (24, 24) of the sheet.
    sprite.Draw(112, 62, 2.0, false);
    ExpectScreen([](int x, int y) {
        if (x < 100 || y < 50 || x >= 148 || y >= 98)
            return kScreen;
        return GridAt(24 + (x - 100) / 2, 24 + (y - 50) / 2);
    });

    test::FillSurface(BackBuffer(), nullptr, kScreen);
    sprite.Draw(112, 62, 1.5, false);
    const test::SSurfacePixels pixels = test::ReadSurface(BackBuffer());
    for (int y = 45; y < 95; ++y) {
        for (int x = 95; x < 145; ++x) {
            const bool bInside = x >= 100 && y >= 50 && x < 136 && y < 86;
            int u = 0;
            int v = 0;
            if (!bInside) {
                EXPECT_EQ(pixels.At(x, y), kScreen) << x << "," << y;
            } else {
                ASSERT_TRUE(FromGrid(pixels.At(x, y), u, v)) << x << "," << y;
                EXPECT_TRUE(u >= 24 && u < 48 && v >= 24 && v < 48) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(pixels.At(100, 50), GridAt(24, 24));
    EXPECT_EQ(pixels.At(135, 85), GridAt(47, 47));

    // 24 x 1.7 is 40.8: the scaled size is truncated, so 40 columns and rows, not 41.
    test::FillSurface(BackBuffer(), nullptr, kScreen);
    sprite.Draw(112, 62, 1.7, false);
    const test::SSurfacePixels cut = test::ReadSurface(BackBuffer());
    int u = 0;
    int v = 0;
    EXPECT_TRUE(FromGrid(cut.At(139, 89), u, v));
    EXPECT_EQ(cut.At(140, 70), kScreen);
    EXPECT_EQ(cut.At(120, 90), kScreen);

    // No scale, a negative one, or a frame not wholly on the screen draw nothing.
    test::FillSurface(BackBuffer(), nullptr, kScreen);
    sprite.Draw(112, 62, 0.0, false);
    sprite.Draw(112, 62, -1.0, false);
    sprite.Draw(300, 62, 2.0, false);
    sprite.Draw(5, 62, 1.0, false);
    ExpectUntouched();
}

TEST_F(Sprite, KeyedScaledDrawLeavesTheKeyTransparent)
{
    CSprite sprite(&m_hands);
    sprite.SetSpriteSize(24, 24);
    sprite.SetCenterPosition(0x09);
    sprite.Draw(100, 50, 2.0, true);
    ExpectScreen([](int x, int y) {
        const int u = (x - 100) / 2;
        const int v = (y - 50) / 2;
        if (x < 100 || y < 50 || u >= 24 || v >= 24)
            return kScreen;
        if (u == 5 && v == 6)
            return 0x204060u;
        return u >= 4 && u < 20 && v >= 4 && v < 20 ? 0xFF0000u : kScreen;
    });
}

TEST_F(Sprite, MirroredDrawCoversThePlainDrawsRectangleFlipped)
{
    CSprite sprite(&m_grid);
    sprite.SetSpriteSize(24, 24);
    sprite.SetFrame(1);
    sprite.DrawMirror(160, 120, false);
    ExpectScreen([](int x, int y) {
        if (x < 148 || y < 108 || x >= 172 || y >= 132)
            return kScreen;
        return GridAt(24 + 23 - (x - 148), y - 108);
    });

    // With the origin on the left edge the frame still lies right of the position.
    test::FillSurface(BackBuffer(), nullptr, kScreen);
    sprite.SetCenterPosition(0x09);
    sprite.DrawMirror(50, 60, false);
    ExpectScreen([](int x, int y) {
        if (x < 50 || y < 60 || x >= 74 || y >= 84)
            return kScreen;
        return GridAt(24 + 23 - (x - 50), y - 60);
    });

    // Not wholly on the screen: nothing.
    test::FillSurface(BackBuffer(), nullptr, kScreen);
    sprite.DrawMirror(-1, 60, false);
    sprite.DrawMirror(300, 60, false);
    ExpectUntouched();
}

TEST_F(Sprite, KeyedMirroredDrawFlipsTheMarkAndKeepsTheKeyTransparent)
{
    CSprite sprite(&m_hands);
    sprite.SetSpriteSize(24, 24);
    sprite.SetCenterPosition(0x09);
    sprite.DrawMirror(10, 20, true);
    ExpectScreen([](int x, int y) {
        const int u = x - 10;
        const int v = y - 20;
        if (u == 18 && v == 6)
            return 0x204060u;
        return u >= 4 && u < 20 && v >= 4 && v < 20 ? 0xFF0000u : kScreen;
    });
}

TEST_F(Sprite, OredDrawCombinesPixelValues)
{
    CSprite sprite(&m_grid);
    sprite.SetSpriteSize(24, 24);
    struct Case {
        const char* szName;
        uint32_t screen;
    };
    for (const Case& c : {Case{"black", 0x000000}, Case{"white", 0xFFFFFF}, Case{"grey", 0x0F0F0F}}) {
        SCOPED_TRACE(c.szName);
        test::FillSurface(BackBuffer(), nullptr, c.screen);
        sprite.DrawAdd(160, 120, true);
        ExpectScreen([&c](int x, int y) {
            if (x < 148 || y < 108 || x >= 172 || y >= 132)
                return c.screen;
            return c.screen | GridAt(x - 148, y - 108);
        });
    }

    // GDI trims the ORed frame to the screen by itself.
    test::FillSurface(BackBuffer(), nullptr, 0);
    sprite.DrawAdd(2, 2, false);
    const test::SSurfacePixels pixels = test::ReadSurface(BackBuffer());
    EXPECT_EQ(pixels.At(0, 0), GridAt(10, 10));
    EXPECT_EQ(pixels.At(13, 13), GridAt(23, 23));
    EXPECT_EQ(pixels.At(14, 14), 0u);
}

TEST_F(Sprite, OredDrawWithoutAContextDrawsNothingAndHoldsNone)
{
    CSprite sprite(&m_grid);
    sprite.SetSpriteSize(24, 24);
    const int nGdi = host::GetLiveGdiObjects();
    headless::FailNextCalls("IDirectDrawSurface7::GetDC", 1);
    sprite.DrawAdd(160, 120, false);
    ExpectUntouched();

    // The sheet's surface is locked: the screen's context is given back unused.
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    ASSERT_EQ(m_grid.GetSurface()->Lock(nullptr, &desc, 0, nullptr), DD_OK);
    sprite.DrawAdd(160, 120, false);
    m_grid.GetSurface()->Unlock(nullptr);
    ExpectUntouched();
    EXPECT_EQ(host::GetLiveGdiObjects(), nGdi);
}

TEST_F(Sprite, OredDrawOnASixteenBitScreenOrsItsValues)
{
    Close();
    ASSERT_TRUE(Open(test::EDisplay::kFullScreen565));
    CSurface hands("JANKEN");
    CSprite sprite(&hands);
    sprite.SetSpriteSize(24, 24);
    test::FillSurface(BackBuffer(), nullptr, 0x001F);
    sprite.DrawAdd(160, 120, false);
    const test::SSurfacePixels pixels = test::ReadSurface(BackBuffer());
    EXPECT_EQ(pixels.At(148, 108), 0x07FFu) << "green ORed with blue";
    EXPECT_EQ(pixels.At(152, 112), 0xF81Fu) << "red ORed with blue";
    EXPECT_EQ(pixels.At(147, 108), 0x001Fu);
}

TEST_F(Sprite, SpritesWithoutAPictureDrawNothing)
{
    CSprite none;
    none.Draw(160, 120, true);
    none.Draw(160, 120, 2.0, true);
    none.DrawMirror(160, 120, true);
    none.DrawAdd(160, 120, true);
    none.SetFrame(1);

    CSurface empty;
    CSpriteProbe sprite(&empty);
    int nWidth = -1;
    int nHeight = -1;
    sprite.GetSpriteSize(&nWidth, &nHeight);
    EXPECT_EQ(nWidth, 0);
    EXPECT_EQ(nHeight, 0);
    sprite.SetFrame(2);
    sprite.SetSpriteSize(0, 10);
    sprite.GetSpriteSize(&nWidth, &nHeight);
    EXPECT_EQ(nHeight, 0) << "a width of 0 is ignored";
    sprite.SetSpriteSize(24, 24);
    EXPECT_RECT(sprite.Rect(), 0, 0, 0, 0) << "no frame fits a surface of no width";
    sprite.Draw(160, 120, false);
    sprite.Draw(160, 120, 2.0, false);
    sprite.DrawMirror(160, 120, false);
    sprite.DrawAdd(160, 120, false);
    ExpectUntouched();
}

TEST_F(Sprite, FramesWiderThanTheSheetKeepTheRectangle)
{
    CSpriteProbe sprite(&m_hands);
    sprite.SetSpriteSize(24, 24);
    sprite.SetFrame(1);
    sprite.SetSpriteSize(100, 24);
    int nWidth = 0;
    sprite.GetSpriteSize(&nWidth, nullptr);
    EXPECT_EQ(nWidth, 100);
    EXPECT_EQ(sprite.CenterX(), 50.0f);
    EXPECT_RECT(sprite.Rect(), 24, 0, 48, 24);
    sprite.SetFrame(0);
    EXPECT_RECT(sprite.Rect(), 24, 0, 48, 24);
}

TEST_F(Sprite, ANewOriginMovesTheSameDrawWithoutChangingTheFrame)
{
    CSprite sprite(&m_grid);
    sprite.SetSpriteSize(24, 24);
    sprite.SetCenterPosition(0x24);
    sprite.Draw(160, 120, false);
    ExpectGridAt(136, 96, 0, 0, 24, 24);
}

TEST_F(Sprite, FarAwayPositionsAndFramesAreHarmless)
{
    CSprite sprite(&m_grid);
    sprite.SetSpriteSize(24, 24);
    sprite.SetFrame(0x7FFFFFFF);
    sprite.Draw(160, 120, false);
    sprite.SetFrame(0);
    const float far = 3e9f;
    for (float x : {far, -far, 2147483520.0f}) {
        sprite.Draw(x, x, false);
        sprite.Draw(x, 120, 1e12, false);
        sprite.DrawMirror(x, x, false);
        sprite.DrawAdd(x, x, false);
    }
    sprite.Draw(160, 120, 1e300, false);
    ExpectUntouched();
}

}  // namespace
