// The world's display as only the host's controls show it: desktops of other
// sizes and formats, full-screen modes (Xvfb offers Wine no 640 x 480 mode for
// them), focus changes and close requests, failed DirectDraw calls, lost
// surfaces, and what reaches the screen.

#include "DisplayTest.h"
#include "host/HostControl.h"

#include <cstdlib>
#include <string>
#include <vector>

using quorvelLibrary::CGameObject;
using test::CDisplay;
using test::CStep;
using test::DescribeSurface;
using test::FillBackBuffer;
namespace headless = host::headless;

namespace test {

void BeginDisplayTest()
{
    ASSERT_TRUE(headless::IsActive());
    headless::ClearFailures();
    headless::SetDesktop(RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 728}, 32);
}

void EndDisplayTest()
{
    EXPECT_EQ(host::GetLiveDirectDrawObjects(), 0);
    headless::ClearFailures();
}

}  // namespace test

namespace {

class HostDisplay : public test::CDisplayTest {};

TEST_F(HostDisplay, OddDifferencesToTheWorkAreaAreHalvedTowardZero)
{
    // The outer size of a 640 x 480 client, as the host's frame metrics give it.
    RECT rcOuter = {0, 0, 640, 480};
    AdjustWindowRect(&rcOuter, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, FALSE);
    const LONG nWidth = rcOuter.right - rcOuter.left;
    const LONG nHeight = rcOuter.bottom - rcOuter.top;

    struct Case {
        RECT rcWorkArea;
        LONG nLeft;
        LONG nTop;
    };
    const Case cases[] = {
        {{0, 0, nWidth + 101, nHeight + 101}, 50, 50},
        {{0, 0, nWidth - 101, nHeight - 101}, -50, -50},
        {{100, 30, 100 + nWidth + 101, 30 + nHeight}, 150, 30},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        SCOPED_TRACE(i);
        headless::SetDesktop(RECT{0, 0, 2000, 2000}, cases[i].rcWorkArea, 32);
        std::string title = UniqueTitle() + std::to_string(i);
        ASSERT_TRUE(test::Initialize(title.c_str()));
        RECT rcWindow;
        GetWindowRect(test::MainWindow(), &rcWindow);
        EXPECT_EQ(rcWindow.left, cases[i].nLeft);
        EXPECT_EQ(rcWindow.top, cases[i].nTop);
        test::Uninitialize();
    }
}

TEST_F(HostDisplay, FramesAreTheWindowManagersWhereItTellsThemAndFixedElsewhere)
{
    // The game's style, a thin border alone, and a popup; with the window
    // manager's frame of 1, 20, 1 and 5 pixels told, and with nothing told.
    const DWORD dwCaptioned = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    struct Case {
        bool bTold;
        DWORD dwStyle;
        RECT rcOuter;
    };
    const Case cases[] = {
        {true, dwCaptioned, {-1, -20, 641, 485}}, {false, dwCaptioned, {-3, -26, 643, 483}},
        {true, WS_BORDER, {-1, -1, 641, 481}},    {false, WS_BORDER, {-1, -1, 641, 481}},
        {true, WS_POPUP, {0, 0, 640, 480}},       {false, WS_POPUP, {0, 0, 640, 480}},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        SCOPED_TRACE(i);
        if (cases[i].bTold)
            headless::SetFrameExtents(1, 20, 1, 5);
        else
            headless::ClearFrameExtents();
        RECT rc = {0, 0, 640, 480};
        ASSERT_TRUE(AdjustWindowRect(&rc, cases[i].dwStyle, FALSE));
        EXPECT_EQ(rc.left, cases[i].rcOuter.left);
        EXPECT_EQ(rc.top, cases[i].rcOuter.top);
        EXPECT_EQ(rc.right, cases[i].rcOuter.right);
        EXPECT_EQ(rc.bottom, cases[i].rcOuter.bottom);
    }
    headless::ClearFrameExtents();
}

TEST_F(HostDisplay, TheGameWindowsFrameIsCentredWhateverFrameTheWindowManagerTells)
{
    // On a 1024 x 768 work area: the frame's four gaps to the work area's
    // edges, left and right equal, top and bottom within a pixel.
    headless::SetDesktop(RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 768}, 32);
    struct Case {
        bool bTold;
        LONG nLeft, nTop, nRight, nBottom;
    };
    const Case cases[] = {
        {true, 1, 20, 1, 1},
        {true, 4, 30, 4, 8},
        {false, 3, 26, 3, 3},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        if (c.bTold)
            headless::SetFrameExtents(c.nLeft, c.nTop, c.nRight, c.nBottom);
        else
            headless::ClearFrameExtents();
        std::string title = UniqueTitle() + std::to_string(i);
        ASSERT_TRUE(test::Initialize(title.c_str()));
        RECT rcWindow, rcClient;
        GetWindowRect(test::MainWindow(), &rcWindow);
        GetClientRect(test::MainWindow(), &rcClient);
        POINT corner = {0, 0};
        ClientToScreen(test::MainWindow(), &corner);
        EXPECT_EQ(rcClient.right, 640);
        EXPECT_EQ(rcClient.bottom, 480);
        EXPECT_EQ(corner.x - rcWindow.left, c.nLeft) << "the client area lies inside the told frame";
        EXPECT_EQ(corner.y - rcWindow.top, c.nTop);
        EXPECT_EQ(rcWindow.right - (corner.x + 640), c.nRight);
        EXPECT_EQ(rcWindow.bottom - (corner.y + 480), c.nBottom);
        EXPECT_EQ(rcWindow.left, 1024 - rcWindow.right);
        EXPECT_LE(std::abs(rcWindow.top - (768 - rcWindow.bottom)), 1);
        test::Uninitialize();
    }
    headless::ClearFrameExtents();
}

TEST_F(HostDisplay, FullScreenModeIsABorderlessPopupOverA16BitMode)
{
    CGameObject::SetScreenMode(true);
    for (bool b555 : {false, true}) {
        SCOPED_TRACE(b555);
        headless::SetSixteenBitFormat555(b555);
        std::string title = UniqueTitle() + (b555 ? "555" : "565");
        ASSERT_TRUE(test::Initialize(title.c_str()));
        const HWND hWnd = test::MainWindow();
        RECT rcWindow, rcClient;
        GetWindowRect(hWnd, &rcWindow);
        GetClientRect(hWnd, &rcClient);
        EXPECT_EQ(rcWindow.right - rcWindow.left, 320) << "a popup of the virtual screen's size";
        EXPECT_EQ(rcClient.right, 320);

        const DDSURFACEDESC2 primary = DescribeSurface(CDisplay::Primary());
        EXPECT_EQ(primary.dwWidth, 640u);
        EXPECT_EQ(primary.dwHeight, 480u);
        EXPECT_EQ(primary.ddpfPixelFormat.dwRGBBitCount, 16u);
        EXPECT_EQ(primary.ddpfPixelFormat.dwGBitMask, b555 ? 0x03E0u : 0x07E0u);
        EXPECT_EQ(DescribeSurface(CDisplay::BackBuffer()).ddpfPixelFormat.dwRGBBitCount, 16u);

        // The virtual screen fills the whole display.
        ShowWindow(hWnd, SW_SHOWNORMAL);
        ListFrame([] { FillBackBuffer(RECT{0, 0, 320, 240}, 0x001F); });
        test::RunFrame();
        const host::SImage frame = host::CaptureWindow(hWnd);
        ASSERT_EQ(frame.m_nWidth, 640);
        EXPECT_EQ(frame.At(0, 0), 0x0000FFu);
        EXPECT_EQ(frame.At(639, 479), 0x0000FFu);
        test::Uninitialize();
        EXPECT_EQ(host::CaptureScreen().m_nWidth, 1024) << "releasing DirectDraw gives the desktop back";
    }
    headless::SetSixteenBitFormat555(false);
}

TEST_F(HostDisplay, ASecondInitializeMakesNoDirectDrawObject)
{
    ASSERT_TRUE(Open());
    const int nLive = host::GetLiveDirectDrawObjects();
    test::Initialize(UniqueTitle().c_str());
    EXPECT_EQ(host::GetLiveDirectDrawObjects(), nLive) << "no DirectDraw object is made";
}

TEST_F(HostDisplay, FailedDirectDrawStepKeepsWhatItMadeUntilUninitialize)
{
    struct Case {
        const char* szCall;
        bool bDirectDraw, bPrimary;
    };
    const Case cases[] = {
        {"DirectDrawCreateEx", false, false},
        {"IDirectDraw7::SetCooperativeLevel", true, false},
        {"IDirectDraw7::CreateSurface", true, false},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szCall);
        headless::FailNextCalls(c.szCall, 1);
        std::string title = UniqueTitle() + std::to_string(i++);
        EXPECT_FALSE(test::Initialize(title.c_str()));
        EXPECT_NE(test::MainWindow(), nullptr);
        EXPECT_EQ(CDisplay::DirectDraw() != nullptr, c.bDirectDraw);
        EXPECT_EQ(CDisplay::Primary() != nullptr, c.bPrimary);
        EXPECT_EQ(CDisplay::BackBuffer(), nullptr);
        EXPECT_FALSE(CGameObject::doTask);
        test::Uninitialize();
        EXPECT_EQ(host::GetLiveDirectDrawObjects(), 0);
        EXPECT_EQ(CDisplay::DirectDraw(), nullptr);
    }
}

TEST_F(HostDisplay, FocusSwitchesThePassAndFramesStandStillWithoutIt)
{
    ASSERT_TRUE(Open());
    const HWND hWnd = test::MainWindow();
    CStep* pStep = ListFrame();
    ShowWindow(hWnd, SW_SHOWNORMAL);
    test::RunFrame();
    ASSERT_EQ(pStep->m_nRuns, 1);

    headless::MoveFocusTo(nullptr);
    const DWORD dwClock = headless::GetClock();
    for (int i = 0; i < 5; ++i)
        test::RunFrame();
    EXPECT_FALSE(CGameObject::doTask);
    EXPECT_EQ(pStep->m_nRuns, 1) << "no frame runs without the focus";
    EXPECT_EQ(headless::GetClock(), dwClock) << "and none is paced";

    headless::MoveFocusTo(hWnd);
    test::RunFrame();
    EXPECT_TRUE(CGameObject::doTask);
    EXPECT_EQ(pStep->m_nRuns, 2);
}

// Without the focus no frame is shown, so the loop would only poll the queue:
// the host waits for events instead, and what happens meanwhile arrives at once.
TEST_F(HostDisplay, APollingLoopWithoutFramesWaitsForEvents)
{
    ASSERT_TRUE(Open());
    const HWND hWnd = test::MainWindow();
    CStep* pStep = ListFrame();
    ShowWindow(hWnd, SW_SHOWNORMAL);
    test::RunFrame();
    const unsigned nWaits = headless::GetEventWaits();
    test::RunFrame();
    EXPECT_EQ(headless::GetEventWaits(), nWaits) << "a loop that shows frames never waits";

    headless::MoveFocusTo(nullptr);
    test::RunFrame();
    EXPECT_EQ(headless::GetEventWaits(), nWaits) << "the focus leaving is news, not idleness";
    for (int i = 0; i < 3; ++i)
        test::RunFrame();
    EXPECT_EQ(headless::GetEventWaits(), nWaits + 3) << "each poll with no frame since waits";

    PostMessageA(hWnd, WM_NULL, 0, 0);
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(headless::GetEventWaits(), nWaits + 3) << "a waiting message is taken at once";
    headless::MoveFocusTo(hWnd);
    test::RunFrame();
    EXPECT_TRUE(CGameObject::doTask) << "the focus arrives at once";
    EXPECT_EQ(pStep->m_nRuns, 3);
    EXPECT_EQ(headless::GetEventWaits(), nWaits + 3);
}

TEST_F(HostDisplay, ClosingTheWindowPostsOneQuitMessageWithCodeZero)
{
    ASSERT_TRUE(Open());
    const HWND hWnd = test::MainWindow();
    ShowWindow(hWnd, SW_SHOWNORMAL);
    headless::RequestClose(hWnd);
    int nExitCode = -1;
    EXPECT_TRUE(test::HandleMessages(&nExitCode));
    EXPECT_EQ(nExitCode, 0);
    EXPECT_FALSE(IsWindow(hWnd)) << "a close request destroys the window";
    EXPECT_FALSE(test::HandleMessages()) << "exactly one quit message";
    EXPECT_EQ(test::MainWindow(), hWnd) << "the stale handle stays";
}

TEST_F(HostDisplay, UninitializeReleasesEveryInterfaceBeforeDeletingAnObject)
{
    ASSERT_TRUE(Open());
    std::vector<int> liveAtDeletion;
    for (int nPriority : {50, -5, 10}) {
        CStep* pStep = new CStep(nullptr);
        pStep->onDestroy = [&liveAtDeletion] { liveAtDeletion.push_back(host::GetLiveDirectDrawObjects()); };
        CGameObject::AppendObject(pStep, nPriority, true);
    }
    EXPECT_EQ(host::GetLiveDirectDrawObjects(), 3);
    test::Uninitialize();
    m_bInitialized = false;
    EXPECT_EQ(liveAtDeletion, (std::vector<int>{0, 0, 0})) << "all three interfaces go first";
}

TEST_F(HostDisplay, FrameTailStretchesTheVirtualScreenOntoTheClientAreaAndClearsIt)
{
    ASSERT_TRUE(Open());
    const HWND hWnd = test::MainWindow();
    ShowWindow(hWnd, SW_SHOWNORMAL);
    bool bDraw = true;
    ListFrame([&] {
        if (!bDraw)
            return;
        FillBackBuffer(RECT{0, 0, 320, 240}, 0x203040);
        FillBackBuffer(RECT{10, 20, 11, 21}, 0xFF0000);      // one virtual pixel
        FillBackBuffer(RECT{319, 239, 320, 240}, 0x00FF00);  // the last one
    });
    test::RunFrame();

    const host::SImage frame = host::CaptureWindow(hWnd);
    ASSERT_EQ(frame.m_nWidth, 640);
    ASSERT_EQ(frame.m_nHeight, 480);
    // Every virtual pixel is a 2 x 2 block of the window.
    for (LONG y : {40, 41})
        for (LONG x : {20, 21})
            EXPECT_EQ(frame.At(x, y), 0xFF0000u) << x << "," << y;
    EXPECT_EQ(frame.At(19, 40), 0x203040u);
    EXPECT_EQ(frame.At(22, 40), 0x203040u);
    EXPECT_EQ(frame.At(20, 42), 0x203040u);
    EXPECT_EQ(frame.At(638, 478), 0x00FF00u);
    EXPECT_EQ(frame.At(639, 479), 0x00FF00u);
    EXPECT_EQ(frame.At(637, 477), 0x203040u);

    // Nothing reaches the screen outside the client area.
    RECT rcWindow;
    GetWindowRect(hWnd, &rcWindow);
    EXPECT_EQ(host::CaptureScreen().At(rcWindow.left, rcWindow.top), 0u);

    // The tail cleared the virtual screen: a frame that draws nothing is black.
    bDraw = false;
    test::RunFrame();
    const host::SImage black = host::CaptureWindow(hWnd);
    for (DWORD dwPixel : black.m_pixels)
        ASSERT_EQ(dwPixel, 0u);
}

TEST_F(HostDisplay, MovingTheWindowMovesTheNextPresent)
{
    ASSERT_TRUE(Open());
    const HWND hWnd = test::MainWindow();
    ShowWindow(hWnd, SW_SHOWNORMAL);
    ListFrame([] { FillBackBuffer(RECT{0, 0, 320, 240}, 0x0000FF); });
    test::RunFrame();

    RECT rcWindow;
    GetWindowRect(hWnd, &rcWindow);
    MoveWindow(hWnd, 5, 7, rcWindow.right - rcWindow.left, rcWindow.bottom - rcWindow.top, TRUE);
    POINT origin = {0, 0};
    ClientToScreen(hWnd, &origin);
    test::RunFrame();
    const host::SImage screen = host::CaptureScreen();
    EXPECT_EQ(screen.At(origin.x, origin.y), 0x0000FFu);
    EXPECT_EQ(screen.At(origin.x + 639, origin.y + 479), 0x0000FFu);
    // Left of and below the new client area lies screen that no frame reached.
    EXPECT_EQ(screen.At(origin.x - 1, origin.y), 0u);
    EXPECT_EQ(screen.At(origin.x, origin.y + 480), 0u);
}

TEST_F(HostDisplay, LostSurfacesCostOneFrameAndAreRestored)
{
    ASSERT_TRUE(Open());
    const HWND hWnd = test::MainWindow();
    ShowWindow(hWnd, SW_SHOWNORMAL);
    DWORD dwColour = 0x111111;
    HRESULT hrFill = DD_OK;
    ListFrame([&] {
        DDBLTFX fill;
        std::memset(&fill, 0, sizeof fill);
        fill.dwSize = sizeof fill;
        fill.dwFillColor = dwColour;
        hrFill = CDisplay::BackBuffer()->Blt(nullptr, nullptr, nullptr, DDBLT_WAIT | DDBLT_COLORFILL, &fill);
    });
    test::RunFrame();
    ASSERT_EQ(host::CaptureWindow(hWnd).At(0, 0), 0x111111u);

    headless::LoseSurfaces();
    EXPECT_EQ(CDisplay::Primary()->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(CDisplay::BackBuffer()->IsLost(), DDERR_SURFACELOST);

    // The frame in which the loss is found shows nothing new, and restores.
    dwColour = 0x222222;
    test::RunFrame();
    EXPECT_EQ(hrFill, DDERR_SURFACELOST);
    EXPECT_EQ(host::CaptureWindow(hWnd).At(0, 0), 0x111111u);
    EXPECT_EQ(CDisplay::Primary()->IsLost(), DD_OK);
    EXPECT_EQ(CDisplay::BackBuffer()->IsLost(), DD_OK);

    test::RunFrame();
    EXPECT_EQ(hrFill, DD_OK);
    EXPECT_EQ(host::CaptureWindow(hWnd).At(0, 0), 0x222222u);
}

TEST_F(HostDisplay, ASurfaceLivesOnAloneAfterItsDirectDrawObject)
{
    IDirectDraw7* pDD = nullptr;
    ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&pDD), IID_IDirectDraw7, nullptr), DD_OK);
    ASSERT_EQ(pDD->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    IDirectDrawSurface7* pSurface = test::CreatePlainSurface(pDD);
    ASSERT_NE(pSurface, nullptr);
    EXPECT_EQ(host::GetLiveDirectDrawObjects(), 2);
    pDD->Release();
    EXPECT_EQ(host::GetLiveDirectDrawObjects(), 1) << "the surface lives on by itself";
    headless::LoseSurfaces();
    EXPECT_EQ(pSurface->Release(), 0u);
    EXPECT_EQ(host::GetLiveDirectDrawObjects(), 0);
}

}  // namespace
