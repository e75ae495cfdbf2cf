// The world's display on the host and on the system: the window it makes,
// the surfaces, the focus it starts with, and the order of Uninitialize.
// Desktops, focus changes, close requests, failures and captures, which only
// the host's controls give a test, are in DisplayHostTest.cpp.

#include "DisplayTest.h"

#include "System.h"

#include <vector>

using quorvelLibrary::CGameObject;
using test::CDisplay;
using test::CStep;
using test::DescribeSurface;

namespace {

class Display : public test::CDisplayTest {};

TEST_F(Display, WindowedModeCentresAnExactClientAreaInTheWorkArea)
{
    ASSERT_TRUE(Open());
    const HWND hWnd = test::MainWindow();
    ASSERT_NE(hWnd, nullptr);
    EXPECT_FALSE(IsWindowVisible(hWnd)) << "created hidden";

    RECT rcClient;
    ASSERT_TRUE(GetClientRect(hWnd, &rcClient));
    EXPECT_EQ(rcClient.right, 640);
    EXPECT_EQ(rcClient.bottom, 480);

    // The outer window is centred in the work area, not the whole desktop.
    RECT rcWindow;
    ASSERT_TRUE(GetWindowRect(hWnd, &rcWindow));
    const LONG nWidth = rcWindow.right - rcWindow.left;
    const LONG nHeight = rcWindow.bottom - rcWindow.top;
    EXPECT_EQ(rcWindow.left, (1024 - nWidth) / 2);
    // The host's fixture leaves the desktop's last 40 rows out of the work
    // area; Xvfb has no panel, so under Wine the work area is the whole screen.
    EXPECT_EQ(rcWindow.top, ((test::kOnWindows ? 768 : 728) - nHeight) / 2);
    char szTitle[64];
    GetWindowTextA(hWnd, szTitle, sizeof szTitle);
    EXPECT_EQ(std::string(szTitle), UniqueTitle());

    const DDSURFACEDESC2 back = DescribeSurface(CDisplay::BackBuffer());
    EXPECT_EQ(back.dwWidth, 320u);
    EXPECT_EQ(back.dwHeight, 240u);
    EXPECT_EQ(back.ddpfPixelFormat.dwRGBBitCount, 32u);
    const DDSURFACEDESC2 primary = DescribeSurface(CDisplay::Primary());
    EXPECT_EQ(primary.dwWidth, 1024u) << "the primary surface is the whole screen";
    EXPECT_TRUE(CGameObject::doTask);
}

TEST_F(Display, SecondInitializeFailsAtTheWindowClass)
{
    ASSERT_TRUE(Open());
    CGameObject::doTask = false;
    EXPECT_FALSE(test::Initialize(UniqueTitle().c_str()));
    EXPECT_EQ(test::MainWindow(), nullptr);
    EXPECT_FALSE(CGameObject::doTask) << "doTask is not touched";
}

TEST_F(Display, TheFocusArrivesWithTheShownWindowAndThePassRuns)
{
    ASSERT_TRUE(Open());
    const HWND hWnd = test::MainWindow();
    CStep* pStep = ListFrame();
    ShowWindow(hWnd, SW_SHOWNORMAL);
    EXPECT_EQ(GetFocus(), hWnd) << "the focus arrives while the window is shown";
    test::RunFrame();
    EXPECT_TRUE(CGameObject::doTask);
    EXPECT_EQ(pStep->m_nRuns, 1);
}

// The loop a program runs: frames until the quit message, whose code it
// returns; the message that ends it is handled before any further frame.
// Closing the window is asked for as the system asks, with WM_CLOSE.
TEST_F(Display, RunMessageLoopRunsFramesUntilTheQuitMessage)
{
    struct Case {
        const char* szHow;
        bool bClose;
        int nCode;
        int nFrames;
    };
    const Case cases[] = {
        {"the window closed", true, 0, 3},
        {"a quit message of the program's own", false, 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szHow);
        const std::string title = UniqueTitle() + "-" + std::to_string(c.nCode);
        m_bInitialized = test::Initialize(title.c_str());
        ASSERT_TRUE(m_bInitialized);
        const HWND hWnd = test::MainWindow();
        CStep* pStep = nullptr;
        pStep = ListFrame([&] {
            if (pStep->m_nRuns != c.nFrames)
                return;
            if (c.bClose)
                PostMessageA(hWnd, WM_CLOSE, 0, 0);
            else
                PostQuitMessage(c.nCode);
        });
        ShowWindow(hWnd, SW_SHOWNORMAL);
        EXPECT_EQ(CGameObject::RunMessageLoop(), c.nCode);
        EXPECT_EQ(pStep->m_nRuns, c.nFrames) << "no frame after the message that ends the loop";
        EXPECT_EQ(IsWindow(hWnd) != FALSE, !c.bClose);
        if (!c.bClose)
            DestroyWindow(hWnd);
        while (test::HandleMessages()) {
        }
        test::Uninitialize();
        m_bInitialized = false;
    }
}

TEST_F(Display, UninitializeReleasesInterfacesThenDeletesOwnedObjectsInListOrder)
{
    ASSERT_TRUE(Open());
    std::vector<std::string> order;
    std::vector<bool> interfacesAtDeletion;
    auto owned = [&](const char* szLabel, int nPriority) {
        CStep* pStep = new CStep(nullptr);
        pStep->onDestroy = [&order, &interfacesAtDeletion, szLabel] {
            order.push_back(szLabel);
            interfacesAtDeletion.push_back(CDisplay::DirectDraw() != nullptr || CDisplay::Primary() != nullptr ||
                                           CDisplay::BackBuffer() != nullptr);
        };
        CGameObject::AppendObject(pStep, nPriority, true);
    };
    owned("late", 50);
    owned("early", -5);
    owned("middle", 10);
    CStep kept(nullptr);
    bool bKeptDeleted = false;
    kept.onDestroy = [&] { bKeptDeleted = true; };
    CGameObject::AppendObject(&kept, 20, false);

    test::Uninitialize();
    m_bInitialized = false;
    EXPECT_EQ(order, (std::vector<std::string>{"early", "middle", "late"}));
    EXPECT_EQ(interfacesAtDeletion, (std::vector<bool>{false, false, false})) << "all three interfaces go first";
    EXPECT_FALSE(bKeptDeleted);
    EXPECT_EQ(CDisplay::DirectDraw(), nullptr);
    EXPECT_EQ(CDisplay::Primary(), nullptr);
    EXPECT_EQ(CDisplay::BackBuffer(), nullptr);
    kept.onDestroy = nullptr;
}

TEST_F(Display, ASurfaceReleasedAfterItsDirectDrawObjectIsHarmless)
{
    IDirectDraw7* pDD = nullptr;
    ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&pDD), IID_IDirectDraw7, nullptr), DD_OK);
    ASSERT_EQ(pDD->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    IDirectDrawSurface7* pSurface = test::CreatePlainSurface(pDD);
    ASSERT_NE(pSurface, nullptr);
    // Wine's surfaces hold a reference to their DirectDraw 7 object, so
    // releasing the program's leaves one; the host's object goes at once and
    // leaves its surfaces to live on alone.
    EXPECT_EQ(pDD->Release(), test::kOnWindows ? 1u : 0u);
    DDBLTFX fill;
    std::memset(&fill, 0, sizeof fill);
    fill.dwSize = sizeof fill;
    fill.dwFillColor = 0x123456;
    EXPECT_EQ(pSurface->Blt(nullptr, nullptr, nullptr, DDBLT_WAIT | DDBLT_COLORFILL, &fill), DD_OK);
    EXPECT_EQ(pSurface->Release(), 0u);
}

}  // namespace
