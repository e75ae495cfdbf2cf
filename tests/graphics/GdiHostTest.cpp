// The host's GDI as only its controls show it: every context and bitmap
// counted while it lives, and calls failed or surfaces lost on demand.

#include "GdiTest.h"
#include "host/HostControl.h"

#include <cstring>

namespace {

using test::CDisplayAccess;
using test::CGraphicsTest;
using test::CScopedContext;
using test::EDisplay;
using test::MakeSection;
using test::MakeXrgbSection;
using test::SSection;
namespace headless = host::headless;

class HostGdi : public CGraphicsTest {};

TEST_F(HostGdi, ContextsAndBitmapsCountUntilDeletedAndStockObjectsNever)
{
    // The counts below are differences from this one, so objects that lived before the test do not
    // matter.
    const int nStart = host::GetLiveGdiObjects();
    HDC hdc = CreateCompatibleDC(nullptr);
    ASSERT_NE(hdc, nullptr);
    EXPECT_EQ(host::GetLiveGdiObjects(), nStart + 1);
    SSection section = MakeXrgbSection(4, 2);
    ASSERT_NE(section.hBitmap, nullptr);
    EXPECT_EQ(host::GetLiveGdiObjects(), nStart + 2);
    HGDIOBJ hStock = SelectObject(hdc, section.hBitmap);
    SelectObject(hdc, hStock);
    // Deleting the stock bitmap has no effect on the count; if it were counted down, the total at
    // the end would fall below the start.
    DeleteObject(hStock);
    HDC hdcOther = CreateCompatibleDC(hdc);
    SelectObject(hdcOther, section.hBitmap);
    // Deleting the context releases the section still selected into it, which lets DeleteObject
    // succeed afterwards.
    DeleteDC(hdcOther);
    DeleteDC(hdc);
    DeleteObject(section.hBitmap);
    EXPECT_EQ(host::GetLiveGdiObjects(), nStart);

    hdc = CreateCompatibleDC(nullptr);
    HGDIOBJ hBlack = GetStockObject(BLACK_BRUSH);
    SelectObject(hdc, hBlack);
    SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    // The brush is deleted while the context still holds it, which for a stock object changes
    // nothing.
    DeleteObject(hBlack);
    SelectObject(hdc, GetStockObject(WHITE_BRUSH));
    DeleteDC(hdc);
    EXPECT_EQ(host::GetLiveGdiObjects(), nStart) << "stock objects are not counted";
}

TEST_F(HostGdi, ABitmapSelectedIntoAContextStaysUntilTheContextGoes)
{
    SSection section = MakeXrgbSection(2, 2);
    // The section is already in this baseline, so the two contexts make it + 2.
    const int nWithBitmap = host::GetLiveGdiObjects();
    HDC hdcFirst = CreateCompatibleDC(nullptr);
    HDC hdcSecond = CreateCompatibleDC(nullptr);
    ASSERT_NE(SelectObject(hdcFirst, section.hBitmap), nullptr);
    // Refused while the first context holds the bitmap: the count below still has the bitmap and
    // both contexts.
    DeleteObject(section.hBitmap);
    EXPECT_EQ(host::GetLiveGdiObjects(), nWithBitmap + 2);
    DeleteDC(hdcFirst);
    EXPECT_EQ(host::GetLiveGdiObjects(), nWithBitmap + 1);
    // With the first context gone no context holds the bitmap, so this second deletion can take
    // effect.
    DeleteObject(section.hBitmap);
    DeleteDC(hdcSecond);
}

class HostGdiOnSurfaces : public HostGdi, public ::testing::WithParamInterface<EDisplay> {};

TEST_P(HostGdiOnSurfaces, ASurfacesContextCountsUntilItIsGivenBack)
{
    ASSERT_TRUE(Open(GetParam()));
    IDirectDrawSurface7* pBack = BackBuffer();
    const int nStart = host::GetLiveGdiObjects();
    HDC hdc = nullptr;
    ASSERT_EQ(pBack->GetDC(&hdc), DD_OK);
    EXPECT_EQ(host::GetLiveGdiObjects(), nStart + 1) << "a surface's context counts until it is given back";
    // The host ignores DeleteDC for a surface's context: the blit below still draws through it and
    // ReleaseDC still accepts it.
    DeleteDC(hdc);
    SSection source = MakeSection(2, 1, 8, {test::kGreen, test::kRed}, BI_RGB, nullptr, true);
    {
        // The block ends the source's memory context before the count, which would otherwise be
        // one higher.
        CScopedContext from(source.hBitmap);
        BitBlt(hdc, 10, 20, 2, 1, from.Get(), 0, 0, SRCCOPY);
    }
    EXPECT_EQ(pBack->ReleaseDC(hdc), DD_OK);
    EXPECT_EQ(host::GetLiveGdiObjects(), nStart + 1) << "only the source bitmap is left";
    DeleteObject(source.hBitmap);
}

INSTANTIATE_TEST_SUITE_P(Displays, HostGdiOnSurfaces,
                         ::testing::Values(EDisplay::kXrgb32, EDisplay::kRgb565, EDisplay::kFullScreen565,
                                           EDisplay::kFullScreen555),
                         [](const ::testing::TestParamInfo<EDisplay>& testCase) {
                             return test::DisplayName(testCase.param);
                         });

TEST_F(HostGdi, WhatIsDrawnThroughThePrimarysContextReachesTheScreen)
{
    ASSERT_TRUE(Open());
    IDirectDrawSurface7* pBack = BackBuffer();
    RECT rc = {5, 5, 6, 6};
    test::FillSurface(pBack, &rc, 0x00ABCDEF);
    HDC hdcBack = nullptr;
    HDC hdcPrimary = nullptr;
    ASSERT_EQ(pBack->GetDC(&hdcBack), DD_OK);
    ASSERT_EQ(CDisplayAccess::Primary()->GetDC(&hdcPrimary), DD_OK);
    POINT origin = {0, 0};
    // The primary surface covers the screen, so client coordinates have to be moved by the
    // window's client origin: client pixel (5, 5) is at origin + 5.
    ClientToScreen(test::MainWindow(), &origin);
    ASSERT_TRUE(BitBlt(hdcPrimary, origin.x, origin.y, 10, 10, hdcBack, 0, 0, SRCCOPY));
    CDisplayAccess::Primary()->ReleaseDC(hdcPrimary);
    pBack->ReleaseDC(hdcBack);
    EXPECT_EQ(host::CaptureScreen().At(origin.x + 5, origin.y + 5), 0xABCDEFu);
}

TEST_F(HostGdi, LostOrFailingSurfacesGiveNoContext)
{
    ASSERT_TRUE(Open());
    IDirectDrawSurface7* pBack = BackBuffer();
    // Any value but null will do: it shows that a failing GetDC clears the handle instead of
    // leaving it as it was.
    HDC hdc = reinterpret_cast<HDC>(&hdc);
    headless::LoseSurfaces();
    EXPECT_EQ(pBack->GetDC(&hdc), DDERR_SURFACELOST);
    EXPECT_EQ(hdc, nullptr);
    // The surfaces stay lost until they are restored, and the failure asked for next would be
    // hidden behind DDERR_SURFACELOST.
    ASSERT_EQ(CDisplayAccess::DirectDraw()->RestoreAllSurfaces(), DD_OK);

    headless::FailNextCalls("IDirectDrawSurface7::GetDC", 1);
    EXPECT_EQ(pBack->GetDC(&hdc), DDERR_CANTCREATEDC);
    ASSERT_EQ(pBack->GetDC(&hdc), DD_OK) << "only the next call fails";
    EXPECT_EQ(pBack->ReleaseDC(hdc), DD_OK);

    headless::FailNextCalls("CreateCompatibleDC", 1);
    EXPECT_EQ(CreateCompatibleDC(nullptr), nullptr);
}

TEST_F(HostGdi, ReleasingASurfaceDeletesTheContextItHandedOut)
{
    ASSERT_TRUE(Open());
    IDirectDrawSurface7* pSurface = test::CreatePlainSurface(8, 8);
    ASSERT_NE(pSurface, nullptr);
    // Counted before GetDC, so Release has to remove the context as well, although ReleaseDC is
    // not called.
    const int nStart = host::GetLiveGdiObjects();
    HDC hdc = nullptr;
    ASSERT_EQ(pSurface->GetDC(&hdc), DD_OK);
    pSurface->Release();
    EXPECT_EQ(host::GetLiveGdiObjects(), nStart);
}

// Windows reads a null rectangle as it is and fails; the host refuses it, and
// a count below -1, with nothing drawn.
TEST_F(HostGdi, DrawTextWithoutARectangleOrWithABadCountIsRefused)
{
    SSection section = MakeXrgbSection(8, 8);
    ASSERT_NE(section.hBitmap, nullptr);
    {
        CScopedContext context(section.hBitmap);
        // UTF-16 units spelled as char16_t, because wchar_t is wider than 16 bits on some
        // platforms; hence the cast.
        const char16_t szText[] = u"AB";
        EXPECT_EQ(DrawTextW(context.Get(), reinterpret_cast<LPCWSTR>(szText), -1, nullptr, DT_LEFT), 0);
        // Measuring with DT_CALCRECT needs the rectangle as much as drawing does, since the result
        // is written there.
        EXPECT_EQ(DrawTextA(context.Get(), "AB", -1, nullptr, DT_CALCRECT), 0);
        RECT rc = {0, 0, 8, 8};
        EXPECT_EQ(DrawTextA(context.Get(), "AB", -2, &rc, DT_LEFT), 0);
        EXPECT_EQ(DrawTextA(nullptr, "AB", -1, &rc, DT_LEFT), 0);
        SIZE size = {-1, -1};
        EXPECT_FALSE(GetTextExtentPoint32A(context.Get(), "AB", 2, nullptr));
        EXPECT_FALSE(GetTextExtentPoint32A(context.Get(), nullptr, 2, &size));
    }
    // Succeeds because the block above has ended the context that held the bitmap.
    EXPECT_TRUE(DeleteObject(section.hBitmap));
}

}  // namespace
