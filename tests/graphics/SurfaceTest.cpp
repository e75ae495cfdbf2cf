// CSurface: pictures loaded from the program's resources or from files into
// surfaces of the display's format, keyed by their top-left pixel. What the
// host's controls count or break is in SurfaceHostTest.cpp.

#include "GraphicsTest.h"

#include <cstring>

namespace {

using quorvelLibrary::CSurface;
using test::CGraphicsTest;
using test::ColorKeyOf;
using test::EDisplay;

struct SKeyCase {
    EDisplay display;
    uint32_t green;
    uint32_t red;
};

void PrintTo(const SKeyCase& c, std::ostream* pStream)
{
    *pStream << test::DisplayName(c.display);
}

EDisplay DisplayOf(const SKeyCase& c)
{
    return c.display;
}

class SurfaceKeys : public CGraphicsTest, public ::testing::WithParamInterface<SKeyCase> {};

TEST_P(SurfaceKeys, TheTopLeftPixelInTheDisplaysFormatIsTheKey)
{
    ASSERT_TRUE(Open(GetParam().display));
    ASSERT_TRUE(WriteFile("hands.bmp", test::EncodeBitmapFile(test::JankenPicture())));
    for (const char* szName : {"JANKEN", "hands.bmp"}) {
        SCOPED_TRACE(szName);
        CSurface surface;
        ASSERT_EQ(surface.Load(szName), 1);
        ASSERT_NE(surface.GetSurface(), nullptr);
        int nWidth = 0;
        int nHeight = 0;
        surface.GetSurfaceSize(&nWidth, &nHeight);
        EXPECT_EQ(nWidth, 72);
        EXPECT_EQ(nHeight, 24);
        EXPECT_EQ(ColorKeyOf(surface.GetSurface()), GetParam().green);

        DDSURFACEDESC2 desc;
        std::memset(&desc, 0, sizeof desc);
        desc.dwSize = sizeof desc;
        ASSERT_EQ(surface.GetSurface()->GetSurfaceDesc(&desc), DD_OK);
        EXPECT_EQ(desc.ddsCaps.dwCaps & (DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY),
                  DWORD(DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY));
        const test::SSurfacePixels pixels = test::ReadSurface(surface.GetSurface());
        EXPECT_EQ(pixels.nBitsPerPixel, GetParam().display == EDisplay::kXrgb32 ? 32 : 16);
        EXPECT_EQ(pixels.At(71, 23), GetParam().green);
        EXPECT_EQ(pixels.At(10, 10), GetParam().red) << "the first hand, converted by GDI";
    }
}

INSTANTIATE_TEST_SUITE_P(Displays, SurfaceKeys,
                         ::testing::ValuesIn(test::Arrangeable(std::vector<SKeyCase>{
                             {EDisplay::kXrgb32, 0x00FF00, 0xFF0000},
                             {EDisplay::kRgb565, 0x07E0, 0xF800},
                             {EDisplay::kFullScreen565, 0x07E0, 0xF800},
                             {EDisplay::kFullScreen555, 0x03E0, 0x7C00},
                         })),
                         [](const ::testing::TestParamInfo<SKeyCase>& testCase) {
                             return test::DisplayName(testCase.param.display);
                         });

class Surface : public CGraphicsTest {};

TEST_F(Surface, BlackTopLeftPixelMakesBlackTransparent)
{
    ASSERT_TRUE(Open());
    test::SBitmapPicture picture = test::JankenPicture();
    picture.At(0, 0) = 0;
    picture.At(1, 0) = 0;
    ASSERT_TRUE(WriteFile("black.bmp", test::EncodeBitmapFile(picture)));
    CSurface surface("black.bmp");
    ASSERT_NE(surface.GetSurface(), nullptr);
    EXPECT_EQ(ColorKeyOf(surface.GetSurface()), 0u);

    test::FillSurface(BackBuffer(), nullptr, 0x123456);
    RECT rc = {0, 0, 24, 24};
    ASSERT_EQ(BackBuffer()->BltFast(0, 0, surface.GetSurface(), &rc, DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY), DD_OK);
    const test::SSurfacePixels pixels = test::ReadSurface(BackBuffer());
    EXPECT_EQ(pixels.At(1, 0), 0x123456u) << "black is transparent in a keyed draw";
    EXPECT_EQ(pixels.At(2, 0), 0x00FF00u) << "green is not";
}

TEST_F(Surface, AResourceWinsOverAFileOfTheSameName)
{
    ASSERT_TRUE(Open());
    const test::SBitmapPicture small = test::BlankPicture(16, 8, 24);
    ASSERT_TRUE(WriteFile("JANKEN", test::EncodeBitmapFile(small)));
    ASSERT_TRUE(WriteFile("small", test::EncodeBitmapFile(small)));
    int nWidth = 0;
    int nHeight = 0;
    CSurface resource("JANKEN");
    resource.GetSurfaceSize(&nWidth, &nHeight);
    EXPECT_EQ(nWidth, 72);
    EXPECT_EQ(nHeight, 24);
    CSurface file("small");
    file.GetSurfaceSize(&nWidth, &nHeight);
    EXPECT_EQ(nWidth, 16) << "a name that is no resource is a file";
    EXPECT_EQ(nHeight, 8);
}

TEST_F(Surface, NeverLoadedOrMissingIsEmptyAndZeroBySize)
{
    ASSERT_TRUE(Open());
    CSurface never;
    int nWidth = -1;
    int nHeight = -1;
    never.GetSurfaceSize(&nWidth, &nHeight);
    EXPECT_EQ(nWidth, 0);
    EXPECT_EQ(nHeight, 0);
    EXPECT_EQ(never.GetSurface(), nullptr);
    never.GetSurfaceSize(nullptr, nullptr);

    CSurface missing;
    EXPECT_EQ(missing.Load("missing.bmp"), 0);
    EXPECT_EQ(missing.GetSurface(), nullptr);
    CSurface constructed("missing.bmp");
    EXPECT_EQ(constructed.GetSurface(), nullptr);
}

TEST_F(Surface, AFailedSecondLoadEmptiesTheSurfaceButKeepsTheFirstSize)
{
    ASSERT_TRUE(Open());
    CSurface surface;
    ASSERT_EQ(surface.Load("JANKEN"), 1);
    ASSERT_TRUE(WriteFile("bad.bmp", {'B', 'M', 0, 0}));
    EXPECT_EQ(surface.Load("bad.bmp"), 0);
    EXPECT_EQ(surface.GetSurface(), nullptr);
    int nWidth = 0;
    int nHeight = 0;
    surface.GetSurfaceSize(&nWidth, &nHeight);
    EXPECT_EQ(nWidth, 72);
    EXPECT_EQ(nHeight, 24);
}

TEST_F(Surface, CopiesShareTheSurfaceAndEachHoldsAReference)
{
    ASSERT_TRUE(Open());
    CSurface original("JANKEN");
    IDirectDrawSurface7* pShared = original.GetSurface();
    ASSERT_NE(pShared, nullptr);
    {
        CSurface copy(original);
        EXPECT_EQ(copy.GetSurface(), pShared);
        int nWidth = 0;
        int nHeight = 0;
        copy.GetSurfaceSize(&nWidth, &nHeight);
        EXPECT_EQ(nWidth, 72);
        EXPECT_EQ(pShared->AddRef(), 3u) << "the original's reference, the copy's, and this one";
        pShared->Release();
    }
    CSurface assigned("JANKEN");
    assigned = original;
    assigned = assigned;
    EXPECT_EQ(assigned.GetSurface(), pShared);

    // Loading into the original leaves the copy its picture.
    EXPECT_EQ(original.Load("missing.bmp"), 0);
    EXPECT_EQ(assigned.GetSurface(), pShared);
    EXPECT_EQ(ColorKeyOf(assigned.GetSurface()), 0x00FF00u);
    EXPECT_EQ(pShared->AddRef(), 2u);
    pShared->Release();
}

TEST_F(Surface, SurfacesMayOutliveTheDirectDrawObject)
{
    ASSERT_TRUE(Open());
    CSurface surface("JANKEN");
    ASSERT_NE(surface.GetSurface(), nullptr);
    Close();
    EXPECT_EQ(surface.Load("JANKEN"), 0) << "without DirectDraw nothing loads";
}

}  // namespace
