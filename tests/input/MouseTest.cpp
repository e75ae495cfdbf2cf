// CMouse and CTextInput on the headless machine: the mouse moved, clicked
// and turned, and text typed, as the user would, through the host's window
// messages.

#include "Cp932.h"
#include "World.h"
#include "host/HostControl.h"

#include <gtest/gtest.h>

#include <string>

using quorvelLibrary::CGameObject;
using quorvelLibrary::CMouse;
using quorvelLibrary::CTextInput;
namespace headless = host::headless;

namespace {

class Pointer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless::IsActive());
        CGameObject::SetScreenMode(false);
        CGameObject::SetScreenSize(320, 240);
        CGameObject::SetWindowSize(640, 480);
        std::string title = std::string("pointer-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_TRUE(test::Initialize(title.c_str()));
        m_bInitialized = true;
        m_hWnd = test::MainWindow();
        ShowWindow(m_hWnd, SW_SHOWNORMAL);
        test::HandleMessages();
        ASSERT_TRUE(CGameObject::doTask) << "the window has the focus";
        m_pMouse = new CMouse;
        CGameObject::AppendObject(m_pMouse, -1, "mouse", true);
        m_pText = new CTextInput;
        CGameObject::AppendObject(m_pText, -1, "text", true);
    }
    void TearDown() override
    {
        for (int nButton = 0; nButton < 3; ++nButton)
            headless::SetMouseButton(nButton, false);
        if (m_bInitialized) {
            test::RunFrame();
            test::Uninitialize();
        }
        CGameObject::doTask = false;
    }

    bool m_bInitialized = false;
    HWND m_hWnd = nullptr;
    CMouse* m_pMouse = nullptr;
    CTextInput* m_pText = nullptr;
};

TEST_F(Pointer, TheWindowsPixelUnderThePointerIsNamedInTheVirtualScreen)
{
    test::RunFrame();
    EXPECT_EQ(m_pMouse->GetPosition().x, 0) << "before the mouse came over the window";
    EXPECT_EQ(m_pMouse->GetPosition().y, 0);
    struct SCase {
        int x, y, nScreenX, nScreenY;
    };
    // The window shows each virtual-screen pixel 2 x 2; beyond its edges the
    // pointer is at the nearest edge.
    const SCase cases[] = {
        {0, 0, 0, 0},         {1, 1, 0, 0},         {2, 3, 1, 1},       {101, 57, 50, 28},
        {639, 479, 319, 239}, {640, 480, 319, 239}, {-30, 200, 0, 100}, {5000, -7, 319, 0},
    };
    for (const SCase& c : cases) {
        headless::MoveMouse(m_hWnd, c.x, c.y);
        test::RunFrame();
        EXPECT_EQ(m_pMouse->GetPosition().x, c.nScreenX) << c.x << "," << c.y;
        EXPECT_EQ(m_pMouse->GetPosition().y, c.nScreenY) << c.x << "," << c.y;
    }
}

TEST_F(Pointer, AButtonIsPressedInOneFrameAndReleasedInOne)
{
    struct SFrame {
        bool bHeld, bDown, bPressed, bReleased;
    };
    const SFrame frames[] = {
        {false, false, false, false}, {true, true, true, false},    {true, true, false, false},
        {false, false, false, true},  {false, false, false, false},
    };
    const int buttons[] = {0, 1, 2};
    for (int nButton : buttons) {
        int nFrame = 0;
        for (const SFrame& frame : frames) {
            headless::SetMouseButton(nButton, frame.bHeld);
            test::RunFrame();
            EXPECT_EQ(m_pMouse->IsButtonDown(nButton), frame.bDown) << "button " << nButton << " frame " << nFrame;
            EXPECT_EQ(m_pMouse->IsButtonPressed(nButton), frame.bPressed)
                << "button " << nButton << " frame " << nFrame;
            EXPECT_EQ(m_pMouse->IsButtonReleased(nButton), frame.bReleased)
                << "button " << nButton << " frame " << nFrame;
            for (int nOther : buttons) {
                if (nOther != nButton) {
                    EXPECT_FALSE(m_pMouse->IsButtonDown(nOther)) << "button " << nOther << " beside " << nButton;
                }
            }
            ++nFrame;
        }
    }
}

TEST_F(Pointer, AClickWithinOneFrameIsBothPressedAndReleased)
{
    test::RunFrame();
    headless::MoveMouse(m_hWnd, 20, 40);
    headless::SetMouseButton(0, true);
    headless::SetMouseButton(0, false);
    test::RunFrame();
    EXPECT_TRUE(m_pMouse->IsButtonPressed(0));
    EXPECT_TRUE(m_pMouse->IsButtonReleased(0));
    EXPECT_FALSE(m_pMouse->IsButtonDown(0));
    EXPECT_EQ(m_pMouse->GetPosition().x, 10);
    EXPECT_EQ(m_pMouse->GetPosition().y, 20);
    test::RunFrame();
    EXPECT_FALSE(m_pMouse->IsButtonPressed(0));
    EXPECT_FALSE(m_pMouse->IsButtonReleased(0));
}

TEST_F(Pointer, ButtonsBeyondTheThreeAreNeverDown)
{
    headless::SetMouseButton(0, true);
    test::RunFrame();
    const int odd[] = {-1, 3, 4, 255, INT32_MIN};
    for (int nButton : odd) {
        EXPECT_FALSE(m_pMouse->IsButtonDown(nButton)) << nButton;
        EXPECT_FALSE(m_pMouse->IsButtonPressed(nButton)) << nButton;
        EXPECT_FALSE(m_pMouse->IsButtonReleased(nButton)) << nButton;
    }
    EXPECT_TRUE(m_pMouse->IsButtonDown(0));
}

TEST_F(Pointer, TheWheelCountsTheNotchesOfEachFrame)
{
    test::RunFrame();
    EXPECT_EQ(m_pMouse->GetWheel(), 0);
    headless::TurnWheel(2);
    test::RunFrame();
    EXPECT_EQ(m_pMouse->GetWheel(), 2);
    test::RunFrame();
    EXPECT_EQ(m_pMouse->GetWheel(), 0) << "the notches belong to their frame";
    headless::TurnWheel(-1);
    headless::TurnWheel(-3);
    test::RunFrame();
    EXPECT_EQ(m_pMouse->GetWheel(), -4);
    // More notches than one message carries.
    headless::TurnWheel(1000);
    test::RunFrame();
    EXPECT_EQ(m_pMouse->GetWheel(), 1000);
}

TEST_F(Pointer, TheCursorIsHiddenAndShownOnce)
{
    EXPECT_TRUE(headless::IsPointerShown());
    m_pMouse->ShowCursor(false);
    EXPECT_FALSE(headless::IsPointerShown());
    m_pMouse->ShowCursor(false);
    m_pMouse->ShowCursor(true);
    EXPECT_TRUE(headless::IsPointerShown()) << "hiding twice is hiding once";
    m_pMouse->ShowCursor(true);
    EXPECT_TRUE(headless::IsPointerShown());
}

struct STypedCase {
    const char* szTyped;
    // The UTF-8 the program reads, and in code page 932 (written in UTF-8
    // here), which leaves out what that code page lacks.
    const char* szUtf8;
    const char* szCp932AsUtf8;
};

TEST_F(Pointer, TypedTextIsReadInUtf8AndInCodePage932)
{
    m_pText->Start();
    const STypedCase cases[] = {
        {"name", "name", "name"},
        {"名前は山田", "名前は山田", "名前は山田"},
        {"ｶﾀｶﾅ ＡＢＣ①", "ｶﾀｶﾅ ＡＢＣ①", "ｶﾀｶﾅ ＡＢＣ①"},
        {"Zoë café", "Zoë café", "Zo caf"},
        {"Ünïcødé😀", "Ünïcødé😀", "ncd"},
        {"\"\\~", "\"\\~", "\"\\~"},
        // Backspace, Enter and Escape are keys, not text.
        {"a\bb\rc\x1B", "abc", "abc"},
    };
    for (const STypedCase& c : cases) {
        headless::TypeText(c.szTyped);
        test::RunFrame();
        EXPECT_EQ(std::string(m_pText->GetTypedUtf8()), c.szUtf8) << c.szTyped;
        EXPECT_EQ(std::string(m_pText->GetTyped()), test::Cp932(c.szCp932AsUtf8)) << c.szTyped;
        test::RunFrame();
        EXPECT_EQ(std::string(m_pText->GetTypedUtf8()), "") << "the text belongs to its frame";
    }
}

TEST_F(Pointer, TextTypedWhileStoppedIsDropped)
{
    headless::TypeText("before");
    test::RunFrame();
    EXPECT_FALSE(m_pText->IsStarted());
    EXPECT_EQ(std::string(m_pText->GetTypedUtf8()), "");
    headless::TypeText("typed before the start");
    test::HandleMessages();
    m_pText->Start();
    headless::TypeText("あ");
    test::RunFrame();
    EXPECT_EQ(std::string(m_pText->GetTypedUtf8()), "あ");
    m_pText->Stop();
    headless::TypeText("after");
    test::RunFrame();
    EXPECT_EQ(std::string(m_pText->GetTypedUtf8()), "");
    EXPECT_EQ(std::string(m_pText->GetTyped()), "");
}

TEST_F(Pointer, TextThatNoFrameTakesIsKeptOnlyUpToItsLimit)
{
    m_pText->Start();
    // A program whose frames do not run while text keeps coming.
    std::string flood;
    for (int i = 0; i < 3000; ++i)
        flood += "名";
    headless::TypeText(flood.c_str());
    test::HandleMessages();
    headless::TypeText("abc");
    test::RunFrame();
    const std::string typed = m_pText->GetTypedUtf8();
    EXPECT_LE(typed.size(), 4096u);
    EXPECT_GE(typed.size(), 4090u);
    EXPECT_EQ(flood.compare(0, typed.size(), typed), 0) << "the first characters, whole";
    headless::TypeText("abc");
    test::RunFrame();
    EXPECT_EQ(std::string(m_pText->GetTypedUtf8()), "abc") << "room again once taken";
}

TEST_F(Pointer, TheWindowGetsTheMessagesAWindowsProgramGets)
{
    // Looked at in the queue before the framework's window procedure takes them.
    MSG msg;
    headless::MoveMouse(m_hWnd, 300, 200);
    ASSERT_TRUE(PeekMessageA(&msg, m_hWnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
    EXPECT_EQ(msg.lParam, MAKELPARAM(300, 200));
    EXPECT_EQ(msg.wParam, WPARAM(0));
    headless::SetMouseButton(1, true);
    ASSERT_TRUE(PeekMessageA(&msg, m_hWnd, WM_RBUTTONDOWN, WM_RBUTTONDOWN, PM_REMOVE));
    EXPECT_EQ(msg.wParam, WPARAM(MK_RBUTTON));
    EXPECT_EQ(msg.lParam, MAKELPARAM(300, 200));
    headless::TurnWheel(-2);
    ASSERT_TRUE(PeekMessageA(&msg, m_hWnd, WM_MOUSEWHEEL, WM_MOUSEWHEEL, PM_REMOVE));
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(msg.wParam), -2 * WHEEL_DELTA);
    EXPECT_EQ(LOWORD(msg.wParam), MK_RBUTTON);
    POINT origin = {0, 0};
    ClientToScreen(m_hWnd, &origin);
    EXPECT_EQ(msg.lParam, MAKELPARAM(origin.x + 300, origin.y + 200)) << "the wheel's point is on the screen";
    headless::SetMouseButton(1, false);
    ASSERT_TRUE(PeekMessageA(&msg, m_hWnd, WM_RBUTTONUP, WM_RBUTTONUP, PM_REMOVE));
    EXPECT_EQ(msg.wParam, WPARAM(0));
    // 名 is 96 BC in code page 932: its lead byte, then its trail byte.
    headless::TypeText("a名");
    const WPARAM expected[] = {'a', 0x96, 0xBC};
    for (WPARAM nByte : expected) {
        ASSERT_TRUE(PeekMessageA(&msg, m_hWnd, WM_CHAR, WM_CHAR, PM_REMOVE));
        EXPECT_EQ(msg.wParam, nByte);
    }
    // What code page 932 lacks comes by its code point to a window that takes it.
    headless::TypeText("é");
    ASSERT_TRUE(PeekMessageA(&msg, m_hWnd, WM_UNICHAR, WM_UNICHAR, PM_REMOVE));
    EXPECT_EQ(msg.wParam, WPARAM(0xE9));
    test::HandleMessages();
}

TEST_F(Pointer, AWindowThatTakesNoCodePointsGetsAQuestionMark)
{
    const HWND hPlain = test::CreatePlainWindow("pointer-plain");
    ASSERT_NE(hPlain, nullptr);
    ShowWindow(hPlain, SW_SHOWNORMAL);
    test::HandleMessages();
    headless::TypeText("é");
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, hPlain, WM_CHAR, WM_UNICHAR, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_CHAR));
    EXPECT_EQ(msg.wParam, WPARAM('?'));
    DestroyWindow(hPlain);
    test::HandleMessages();
}

}  // namespace
