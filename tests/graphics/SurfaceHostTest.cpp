// CSurface as only the host's controls show it: the surfaces it holds,
// counted, and the calls it makes, failed on demand.

#include "GraphicsTest.h"
#include "host/HostControl.h"

#include <cstring>

namespace {

using quorvelLibrary::CSurface;
using test::CGraphicsTest;
using test::ColorKeyOf;
namespace headless = host::headless;

class HostSurface : public CGraphicsTest {};

TEST_F(HostSurface, NeverLoadedOrMissingHoldsNoSurface)
{
    ASSERT_TRUE(Open());
    const int nDirectDraw = host::GetLiveDirectDrawObjects();
    {
        CSurface never;
        never.GetSurfaceSize(nullptr, nullptr);
        CSurface missing;
        missing.Load("missing.bmp");
        CSurface constructed("missing.bmp");
    }
    EXPECT_EQ(host::GetLiveDirectDrawObjects(), nDirectDraw);
}

TEST_F(HostSurface, AFailedSecondLoadReleasesTheOldPicture)
{
    ASSERT_TRUE(Open());
    const int nDirectDraw = host::GetLiveDirectDrawObjects();
    CSurface surface;
    ASSERT_EQ(surface.Load("JANKEN"), 1);
    EXPECT_EQ(host::GetLiveDirectDrawObjects(), nDirectDraw + 1);
    ASSERT_TRUE(WriteFile("bad.bmp", {'B', 'M', 0, 0}));
    surface.Load("bad.bmp");
    EXPECT_EQ(host::GetLiveDirectDrawObjects(), nDirectDraw) << "the old picture is released";
}

TEST_F(HostSurface, TheKeyIsReadAgainWhileTheSurfaceIsStillDrawing)
{
    ASSERT_TRUE(Open());
    headless::FailNextCalls("IDirectDrawSurface7::Lock", 5, DDERR_WASSTILLDRAWING);
    CSurface surface("JANKEN");
    ASSERT_NE(surface.GetSurface(), nullptr);
    EXPECT_EQ(ColorKeyOf(surface.GetSurface()), 0x00FF00u);

    // Any other failure of the lock gives up at once.
    headless::FailNextCalls("IDirectDrawSurface7::Lock", 2, DDERR_SURFACELOST);
    EXPECT_EQ(surface.Load("JANKEN"), 1);
    EXPECT_EQ(ColorKeyOf(surface.GetSurface()), 0xFFFFFFFFu);
    headless::ClearFailures();
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    ASSERT_EQ(surface.GetSurface()->Lock(nullptr, &desc, 0, nullptr), DD_OK) << "and leaves no lock behind";
    surface.GetSurface()->Unlock(nullptr);
}

TEST_F(HostSurface, WithoutAMemoryContextThePictureIsNotCopied)
{
    ASSERT_TRUE(Open());
    headless::FailNextCalls("CreateCompatibleDC", 1);
    CSurface surface;
    EXPECT_EQ(surface.Load("JANKEN"), 1);
    EXPECT_EQ(headless::TakeDebugOutput(), "createcompatible dc failed\n");
    ASSERT_NE(surface.GetSurface(), nullptr);
    EXPECT_EQ(ColorKeyOf(surface.GetSurface()), 0u) << "the new surface's own pixels";
    int nWidth = 0;
    int nHeight = 0;
    surface.GetSurfaceSize(&nWidth, &nHeight);
    EXPECT_EQ(nWidth, 72);
}

TEST_F(HostSurface, WithoutTheSurfacesContextThePictureIsNotCopied)
{
    ASSERT_TRUE(Open());
    headless::FailNextCalls("IDirectDrawSurface7::GetDC", 1);
    CSurface surface;
    EXPECT_EQ(surface.Load("JANKEN"), 1);
    EXPECT_EQ(ColorKeyOf(surface.GetSurface()), 0u);
    EXPECT_EQ(headless::TakeDebugOutput(), "");
}

TEST_F(HostSurface, WhenNoSurfaceCanBeMadeTheBitmapIsDeleted)
{
    ASSERT_TRUE(Open());
    const int nGdi = host::GetLiveGdiObjects();
    const int nDirectDraw = host::GetLiveDirectDrawObjects();
    headless::FailNextCalls("IDirectDraw7::CreateSurface", 1);
    CSurface surface;
    EXPECT_EQ(surface.Load("JANKEN"), 0);
    EXPECT_EQ(surface.GetSurface(), nullptr);
    EXPECT_EQ(host::GetLiveGdiObjects(), nGdi);
    EXPECT_EQ(host::GetLiveDirectDrawObjects(), nDirectDraw);
}

TEST_F(HostSurface, AnAssignedCopyGivesUpItsOwnSurface)
{
    ASSERT_TRUE(Open());
    const int nDirectDraw = host::GetLiveDirectDrawObjects();
    CSurface original("JANKEN");
    ASSERT_NE(original.GetSurface(), nullptr);
    CSurface assigned("JANKEN");
    EXPECT_EQ(host::GetLiveDirectDrawObjects(), nDirectDraw + 2);
    assigned = original;
    EXPECT_EQ(host::GetLiveDirectDrawObjects(), nDirectDraw + 1) << "assignment gives up the target's surface";
}

TEST_F(HostSurface, ASurfaceThatOutlivesTheDirectDrawObjectIsTheLastOne)
{
    ASSERT_TRUE(Open());
    CSurface surface("JANKEN");
    ASSERT_NE(surface.GetSurface(), nullptr);
    Close();
    EXPECT_EQ(host::GetLiveDirectDrawObjects(), 1) << "only the picture's surface is left";
    surface.Load("JANKEN");
    EXPECT_EQ(host::GetLiveDirectDrawObjects(), 0);
}

}  // namespace
