#include "Cp932.h"
#include "World.h"
#include "host/HostControl.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

using quorvelLibrary::CGameObject;
using quorvelLibrary::CInput;
namespace headless = host::headless;

namespace {

// Init and Exec reached the way a derived class reaches them.
class CPoller : public CInput {
public:
    void CallInit() { Init(); }
    void CallExec() { Exec(); }
};

class Input : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless::IsActive());
        headless::ClearFailures();
        headless::ReleaseAllKeys();
        headless::DetachAllJoysticks();
        CGameObject::SetScreenMode(false);
        CGameObject::SetScreenSize(320, 240);
        CGameObject::SetWindowSize(640, 480);
        // Each test registers a window class of its own name: classes outlive a test.
        const std::string title = std::string("input-") + CurrentTestName();
        ASSERT_TRUE(test::Initialize(title.c_str()));
        m_bInitialized = true;
        m_hWnd = test::MainWindow();
        ShowWindow(m_hWnd, SW_SHOWNORMAL);
        test::HandleMessages();
        ASSERT_TRUE(CGameObject::doTask) << "the window has the focus";
        headless::TakeDebugOutput();
    }
    void TearDown() override
    {
        if (m_bInitialized)
            test::Uninitialize();
        EXPECT_EQ(host::GetLiveDirectInputObjects(), 0) << "every DirectInput object released";
        EXPECT_EQ(headless::GetOpenJoysticks(), 0) << "every joystick closed";
        headless::ClearFailures();
        headless::ReleaseAllKeys();
        headless::DetachAllJoysticks();
        CGameObject::doTask = false;
    }
    static std::string CurrentTestName()
    {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name) {
            if (c == '/')
                c = '-';
        }
        return name;
    }

    // The game's poller: listed first, with auto-delete, polled by every pass.
    static CInput* ListPoller()
    {
        CInput* pInput = new CInput;
        CGameObject::AppendObject(pInput, -1, "input", true);
        return pInput;
    }

    bool m_bInitialized = false;
    HWND m_hWnd = nullptr;
};

TEST_F(Input, AKeyHeldBeforeTheFirstPollIsPressedInTheFirstFrame)
{
    headless::PressKey(DIK_Z);
    CInput* pInput = ListPoller();
    test::RunFrame();
    EXPECT_TRUE(pInput->IsKeyDown(DIK_Z));
    EXPECT_TRUE(pInput->IsKeyPressed(DIK_Z));
    EXPECT_FALSE(pInput->IsKeyReleased(DIK_Z));
    EXPECT_FALSE(pInput->IsKeyDown(DIK_X));
}

TEST_F(Input, APressIsSeenInOneFrameAndTheReleaseInOneFrame)
{
    CInput* pInput = ListPoller();
    struct Frame {
        bool bHeld;
        bool bDown;
        bool bPressed;
        bool bReleased;
    };
    const Frame frames[] = {
        {false, false, false, false}, {true, true, true, false},   {true, true, false, false},
        {true, true, false, false},   {false, false, false, true}, {false, false, false, false},
    };
    int nFrame = 0;
    for (const Frame& frame : frames) {
        if (frame.bHeld)
            headless::PressKey(DIK_X);
        else
            headless::ReleaseKey(DIK_X);
        test::RunFrame();
        EXPECT_EQ(pInput->IsKeyDown(DIK_X), frame.bDown) << "frame " << nFrame;
        EXPECT_EQ(pInput->IsKeyPressed(DIK_X), frame.bPressed) << "frame " << nFrame;
        EXPECT_EQ(pInput->IsKeyReleased(DIK_X), frame.bReleased) << "frame " << nFrame;
        // The edges belong to the frame: asking again changes nothing.
        EXPECT_EQ(pInput->IsKeyPressed(DIK_X), frame.bPressed) << "frame " << nFrame;
        ++nFrame;
    }
}

TEST_F(Input, ATapBetweenTwoPollsIsNotSeen)
{
    CInput* pInput = ListPoller();
    test::RunFrame();
    headless::PressKey(DIK_C);
    headless::ReleaseKey(DIK_C);
    test::RunFrame();
    EXPECT_FALSE(pInput->IsKeyDown(DIK_C));
    EXPECT_FALSE(pInput->IsKeyPressed(DIK_C));
    EXPECT_FALSE(pInput->IsKeyReleased(DIK_C));
}

TEST_F(Input, AKeyIsDownOnlyWithBitSeven)
{
    CInput* pInput = ListPoller();
    headless::SetKeyState(DIK_Z, 0x01);
    headless::SetKeyState(DIK_X, 0x80);
    headless::SetKeyState(DIK_C, 0x7F);
    headless::SetKeyState(DIK_SPACE, 0xFF);
    test::RunFrame();
    EXPECT_FALSE(pInput->IsKeyDown(DIK_Z)) << "0x01";
    EXPECT_FALSE(pInput->IsKeyPressed(DIK_Z)) << "0x01";
    EXPECT_TRUE(pInput->IsKeyDown(DIK_X)) << "0x80";
    EXPECT_FALSE(pInput->IsKeyDown(DIK_C)) << "0x7F";
    EXPECT_TRUE(pInput->IsKeyDown(DIK_SPACE)) << "0xFF";
}

TEST_F(Input, KeysAndButtonsOutsideTheirRangesAnswerFalse)
{
    const DWORD dwPad = headless::AttachJoystick("Pad A");
    for (int nKey = 0; nKey < 256; ++nKey)
        headless::PressKey(nKey);
    for (int nButton = 0; nButton < 32; ++nButton)
        headless::SetJoystickButton(dwPad, nButton, 0x80);
    CInput* pInput = ListPoller();
    test::RunFrame();
    EXPECT_TRUE(pInput->IsKeyDown(0));
    EXPECT_TRUE(pInput->IsKeyDown(255));
    EXPECT_TRUE(pInput->IsButtonDown(0));
    EXPECT_TRUE(pInput->IsButtonDown(31));
    for (int nKey : {-1, 256, INT_MIN, INT_MAX}) {
        EXPECT_FALSE(pInput->IsKeyDown(nKey)) << nKey;
        EXPECT_FALSE(pInput->IsKeyPressed(nKey)) << nKey;
        EXPECT_FALSE(pInput->IsKeyReleased(nKey)) << nKey;
    }
    for (int nButton : {-1, 32, INT_MIN, INT_MAX}) {
        EXPECT_FALSE(pInput->IsButtonDown(nButton)) << nButton;
        EXPECT_FALSE(pInput->IsButtonPressed(nButton)) << nButton;
        EXPECT_FALSE(pInput->IsButtonReleased(nButton)) << nButton;
    }
}

struct DirectionCase {
    LONG nX;
    LONG nY;
    unsigned char nBits;
};

void PrintTo(const DirectionCase& c, std::ostream* pStream)
{
    *pStream << "x " << c.nX << ", y " << c.nY;
}

class InputDirection : public Input, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(InputDirection, TheStickGivesItsDirectionBits)
{
    const DirectionCase& c = GetParam();
    const DWORD dwPad = headless::AttachJoystick("Pad A");
    headless::SetJoystickAxis(dwPad, 0, c.nX);
    headless::SetJoystickAxis(dwPad, 1, c.nY);
    CInput* pInput = ListPoller();
    test::RunFrame();
    EXPECT_EQ(int(pInput->GetPovPosition()), int(c.nBits));
}

// Raw axes run from -32768 to 32767; the range of -1000 to 1000 takes the
// middle to 0, and only the sign counts.
INSTANTIATE_TEST_SUITE_P(Axes, InputDirection,
                         ::testing::Values(DirectionCase{0, 0, 0}, DirectionCase{-32768, -32768, 1 | 4},
                                           DirectionCase{0, -32768, 1}, DirectionCase{0, 32767, 2},
                                           DirectionCase{-32768, 0, 4}, DirectionCase{32767, 0, 8},
                                           DirectionCase{32767, 32767, 2 | 8}, DirectionCase{-1, 1, 0},
                                           DirectionCase{-40, 40, 4 | 2}));

TEST_F(Input, ButtonEdgesAndAnyNonZeroByteIsDown)
{
    const DWORD dwPad = headless::AttachJoystick("Pad A");
    // Held before the first poll: pressed in the first frame, although that
    // frame's poll comes before the joystick is acquired.
    headless::SetJoystickButton(dwPad, 0, 0x80);
    CInput* pInput = ListPoller();
    test::RunFrame();
    EXPECT_TRUE(pInput->IsButtonDown(0));
    EXPECT_TRUE(pInput->IsButtonPressed(0));

    headless::SetJoystickButton(dwPad, 5, 0x01);
    test::RunFrame();
    EXPECT_FALSE(pInput->IsButtonPressed(0)) << "pressed in one frame only";
    EXPECT_TRUE(pInput->IsButtonDown(5)) << "a button byte of 0x01 is down";
    EXPECT_TRUE(pInput->IsButtonPressed(5));

    headless::SetJoystickButton(dwPad, 0, 0);
    test::RunFrame();
    EXPECT_FALSE(pInput->IsButtonDown(0));
    EXPECT_TRUE(pInput->IsButtonReleased(0));
    EXPECT_FALSE(pInput->IsButtonReleased(5));
    test::RunFrame();
    EXPECT_FALSE(pInput->IsButtonReleased(0)) << "released in one frame only";

    // A press and release between two polls is not seen.
    headless::SetJoystickButton(dwPad, 7, 0x80);
    headless::SetJoystickButton(dwPad, 7, 0);
    test::RunFrame();
    EXPECT_FALSE(pInput->IsButtonPressed(7));
}

TEST_F(Input, WithoutAJoystickTheButtonsAndTheStickAnswerNothing)
{
    headless::PressKey(DIK_Z);
    CInput* pInput = ListPoller();
    test::RunFrame();
    EXPECT_TRUE(pInput->IsKeyDown(DIK_Z)) << "the keyboard works without a joystick";
    for (int nButton = 0; nButton < 32; ++nButton) {
        EXPECT_FALSE(pInput->IsButtonDown(nButton));
        EXPECT_FALSE(pInput->IsButtonPressed(nButton));
        EXPECT_FALSE(pInput->IsButtonReleased(nButton));
    }
    EXPECT_EQ(pInput->GetPovPosition(), 0);
    EXPECT_EQ(headless::TakeDebugOutput(), "") << "no joystick is no failure";
}

TEST_F(Input, QueriesBeforeInitAnswerFalse)
{
    const DWORD dwPad = headless::AttachJoystick("Pad A");
    headless::PressKey(DIK_Z);
    headless::SetJoystickButton(dwPad, 0, 0x80);
    headless::SetJoystickAxis(dwPad, 0, -32768);
    CPoller poller;
    poller.CallExec();
    EXPECT_FALSE(poller.IsKeyDown(DIK_Z));
    EXPECT_FALSE(poller.IsKeyPressed(DIK_Z));
    EXPECT_FALSE(poller.IsKeyReleased(DIK_Z));
    EXPECT_FALSE(poller.IsButtonDown(0));
    EXPECT_FALSE(poller.IsButtonPressed(0));
    EXPECT_FALSE(poller.IsButtonReleased(0));
    EXPECT_EQ(poller.GetPovPosition(), 0);
    EXPECT_EQ(host::GetLiveDirectInputObjects(), 0);
}

TEST_F(Input, ASecondInitDoesNothing)
{
    headless::AttachJoystick("Pad A");
    CPoller poller;
    poller.CallInit();
    EXPECT_EQ(host::GetLiveDirectInputObjects(), 3) << "DirectInput, keyboard, joystick";
    EXPECT_EQ(headless::GetOpenJoysticks(), 1);
    poller.CallInit();
    EXPECT_EQ(host::GetLiveDirectInputObjects(), 3);
    EXPECT_EQ(headless::GetOpenJoysticks(), 1);
}

struct SkipCase {
    const char* szCall;
    const char* szText;
};

void PrintTo(const SkipCase& c, std::ostream* pStream)
{
    *pStream << c.szCall;
}

class InputJoystickSkip : public Input, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(InputJoystickSkip, AJoystickThatCannotBeSetUpIsSkippedForTheNext)
{
    const DWORD dwPadA = headless::AttachJoystick("Pad A");
    const DWORD dwPadB = headless::AttachJoystick("Pad B");
    headless::SetJoystickButton(dwPadA, 2, 0x80);
    headless::SetJoystickButton(dwPadB, 1, 0x80);
    headless::FailNextCalls(GetParam().szCall, 1);
    CInput* pInput = ListPoller();
    EXPECT_EQ(headless::TakeDebugOutput(), GetParam().szText);
    EXPECT_EQ(headless::GetOpenJoysticks(), 1) << "the refused joystick was released";
    test::RunFrame();
    EXPECT_TRUE(pInput->IsButtonDown(1)) << "Pad B is the one used";
    EXPECT_FALSE(pInput->IsButtonDown(2)) << "Pad A is not";
}

INSTANTIATE_TEST_SUITE_P(Steps, InputJoystickSkip,
                         ::testing::Values(SkipCase{"IDirectInput7A::CreateDeviceEx/Pad A",
                                                    "IDirectInput7::CreateDeviceEx FAILED\n"},
                                           SkipCase{"IDirectInputDevice7A::SetDataFormat/Pad A",
                                                    "IDirectInputDevice7::SetDataFormat FAILED\n"},
                                           SkipCase{"IDirectInputDevice7A::SetCooperativeLevel/Pad A",
                                                    "IDirectInputDevice7::SetCooperativeLevel FAILED\n"}));

TEST_F(Input, AJoystickWhoseXRangeFailsEndsTheSearchWithNone)
{
    const DWORD dwPadA = headless::AttachJoystick("Pad A");
    const DWORD dwPadB = headless::AttachJoystick("Pad B");
    headless::SetJoystickButton(dwPadA, 0, 0x80);
    headless::SetJoystickButton(dwPadB, 0, 0x80);
    headless::SetJoystickAxis(dwPadB, 0, -32768);
    // Two failures for Pad A: the X axis of the first search takes one, and
    // since the Y axis is not tried after it, the second search's X takes the other.
    headless::FailNextCalls("IDirectInputDevice7A::SetProperty/Pad A", 2);
    CInput* pFirst = ListPoller();
    EXPECT_EQ(headless::TakeDebugOutput(), "IDirectInputDevice7::SetProperty(DIPH_RANGE) FAILED\n");
    EXPECT_EQ(headless::GetOpenJoysticks(), 0) << "Pad B is not tried";
    CPoller second;
    second.CallInit();
    EXPECT_EQ(headless::TakeDebugOutput(), "IDirectInputDevice7::SetProperty(DIPH_RANGE) FAILED\n");
    test::RunFrame();
    EXPECT_FALSE(pFirst->IsButtonDown(0));
    EXPECT_EQ(pFirst->GetPovPosition(), 0);
    CPoller third;
    third.CallInit();
    EXPECT_EQ(headless::TakeDebugOutput(), "") << "no failure was left over";
    EXPECT_EQ(headless::GetOpenJoysticks(), 1);
}

TEST_F(Input, AJoystickWithoutAYAxisEndsTheSearchWithNone)
{
    const DWORD dwPadA = headless::AttachJoystick("Pad A", 1, 4);
    const DWORD dwPadB = headless::AttachJoystick("Pad B");
    headless::SetJoystickButton(dwPadA, 0, 0x80);
    headless::SetJoystickButton(dwPadB, 0, 0x80);
    CInput* pInput = ListPoller();
    EXPECT_EQ(headless::TakeDebugOutput(), "IDirectInputDevice7::SetProperty(DIPH_RANGE) FAILED\n");
    test::RunFrame();
    EXPECT_FALSE(pInput->IsButtonDown(0));
    EXPECT_EQ(headless::GetOpenJoysticks(), 0);
}

TEST_F(Input, AFailedEnumerationGivesBackTheJoystickItFound)
{
    const DWORD dwPad = headless::AttachJoystick("Pad A");
    headless::SetJoystickButton(dwPad, 0, 0x80);
    headless::FailNextCalls("IDirectInput7A::EnumDevices", 1);
    headless::PressKey(DIK_Z);
    CInput* pInput = ListPoller();
    EXPECT_EQ(headless::GetOpenJoysticks(), 0);
    EXPECT_EQ(host::GetLiveDirectInputObjects(), 2) << "DirectInput and the keyboard";
    test::RunFrame();
    EXPECT_FALSE(pInput->IsButtonDown(0));
    EXPECT_TRUE(pInput->IsKeyDown(DIK_Z));
    EXPECT_EQ(headless::TakeDebugOutput(), "") << "that failure has no text";
}

struct KeyboardCase {
    const char* szCall;
    const char* szUtf8Text;
    // DirectInput objects alive after the failed Init: what it made stays.
    int nLive;
};

void PrintTo(const KeyboardCase& c, std::ostream* pStream)
{
    *pStream << c.szCall;
}

class InputKeyboardFailure : public Input, public ::testing::WithParamInterface<KeyboardCase> {};

TEST_P(InputKeyboardFailure, ASetUpFailureSaysSoAndLeavesTheKeyboardSilent)
{
    const KeyboardCase& c = GetParam();
    const DWORD dwPad = headless::AttachJoystick("Pad A");
    headless::SetJoystickButton(dwPad, 0, 0x80);
    headless::PressKey(DIK_Z);
    headless::FailNextCalls(c.szCall, 1);
    CInput* pInput = ListPoller();
    const std::string text = headless::TakeDebugOutput();
    EXPECT_EQ(text, test::Cp932(c.szUtf8Text)) << "in code page 932 and without a line end";
    EXPECT_EQ(host::GetLiveDirectInputObjects(), c.nLive);
    EXPECT_EQ(headless::GetOpenJoysticks(), 0) << "no joystick is searched for";
    test::RunFrame();
    test::RunFrame();
    EXPECT_FALSE(pInput->IsKeyDown(DIK_Z));
    EXPECT_FALSE(pInput->IsKeyPressed(DIK_Z));
    EXPECT_FALSE(pInput->IsButtonDown(0));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, InputKeyboardFailure,
    ::testing::Values(KeyboardCase{"DirectInputCreateEx", u8"DirectInputの初期化に失敗しました", 0},
                      KeyboardCase{"IDirectInput7A::CreateDeviceEx", u8"DirectInputDeviceの初期化に失敗しました", 1},
                      KeyboardCase{"IDirectInputDevice7A::SetDataFormat",
                                   u8"キーボード・データ形式の設定に失敗しました", 2},
                      KeyboardCase{"IDirectInputDevice7A::SetCooperativeLevel",
                                   u8"キーボード・デバイスの協調レベルの設定に失敗しました", 2}));

TEST_F(Input, AfterDirectInputFailedALaterInitTriesAgain)
{
    headless::FailNextCalls("DirectInputCreateEx", 1);
    headless::PressKey(DIK_Z);
    CPoller poller;
    poller.CallInit();
    EXPECT_EQ(headless::TakeDebugOutput(), test::Cp932(u8"DirectInputの初期化に失敗しました"));
    poller.CallInit();
    EXPECT_EQ(headless::TakeDebugOutput(), "");
    poller.CallExec();
    EXPECT_TRUE(poller.IsKeyPressed(DIK_Z));
}

TEST_F(Input, TheKeyboardReportsOnlyWhileTheWindowHasTheFocus)
{
    CPoller poller;
    poller.CallInit();
    headless::PressKey(DIK_Z);
    poller.CallExec();
    ASSERT_TRUE(poller.IsKeyPressed(DIK_Z));

    headless::MoveFocusTo(nullptr);
    test::HandleMessages();
    ASSERT_FALSE(CGameObject::doTask);
    headless::ReleaseKey(DIK_Z);
    headless::PressKey(DIK_X);
    poller.CallExec();
    EXPECT_FALSE(poller.IsKeyDown(DIK_X)) << "another program's key";
    EXPECT_FALSE(poller.IsKeyReleased(DIK_Z)) << "nothing new is read in the background";

    headless::MoveFocusTo(m_hWnd);
    test::HandleMessages();
    poller.CallExec();
    EXPECT_TRUE(poller.IsKeyPressed(DIK_X)) << "read again once the window is in front";
    EXPECT_TRUE(poller.IsKeyReleased(DIK_Z));
}

TEST_F(Input, AJoystickPluggedInLaterIsFoundByTheNextSearch)
{
    CPoller first;
    first.CallInit();
    const DWORD dwPad = headless::AttachJoystick("Pad A");
    headless::SetJoystickButton(dwPad, 3, 0x80);
    first.CallInit();
    first.CallExec();
    EXPECT_FALSE(first.IsButtonDown(3)) << "a set-up input keeps what it found";
    CPoller second;
    second.CallInit();
    second.CallExec();
    EXPECT_TRUE(second.IsButtonDown(3));
}

TEST_F(Input, AnUnpluggedJoystickKeepsItsLastState)
{
    const DWORD dwPad = headless::AttachJoystick("Pad A");
    headless::SetJoystickButton(dwPad, 0, 0x80);
    CInput* pInput = ListPoller();
    test::RunFrame();
    ASSERT_TRUE(pInput->IsButtonPressed(0));
    headless::DetachJoystick(dwPad);
    test::RunFrame();
    EXPECT_TRUE(pInput->IsButtonDown(0)) << "what the failed read left in the record";
    EXPECT_FALSE(pInput->IsButtonPressed(0));
}

TEST_F(Input, ACopyTakesItsOwnReferences)
{
    headless::AttachJoystick("Pad A");
    CPoller* pOriginal = new CPoller;
    pOriginal->CallInit();
    headless::PressKey(DIK_Z);
    pOriginal->CallExec();
    CPoller copy(*pOriginal);
    EXPECT_TRUE(copy.IsKeyPressed(DIK_Z)) << "the states are copied";
    delete pOriginal;
    EXPECT_EQ(host::GetLiveDirectInputObjects(), 3) << "the copy still holds all three";
    headless::ReleaseKey(DIK_Z);
    copy.CallExec();
    EXPECT_TRUE(copy.IsKeyReleased(DIK_Z)) << "the copy polls on its own";
}

TEST_F(Input, AssignmentTradesReferencesAndSelfAssignmentKeepsThem)
{
    CPoller first;
    first.CallInit();
    CPoller second;
    second.CallInit();
    EXPECT_EQ(host::GetLiveDirectInputObjects(), 4);
    second = first;
    EXPECT_EQ(host::GetLiveDirectInputObjects(), 2) << "the target's own devices were released";
    CPoller& alias = first;
    first = alias;
    EXPECT_EQ(host::GetLiveDirectInputObjects(), 2);
    headless::PressKey(DIK_C);
    first.CallExec();
    second.CallExec();
    EXPECT_TRUE(first.IsKeyPressed(DIK_C));
    EXPECT_TRUE(second.IsKeyPressed(DIK_C));
}

TEST_F(Input, TheGamesPollerIsFoundByNameAndReleasedWithTheWorld)
{
    headless::AttachJoystick("Pad A");
    CInput* pInput = ListPoller();
    EXPECT_EQ(CGameObject::FindObject("input"), pInput);
    EXPECT_EQ(host::GetLiveDirectInputObjects(), 3);
    // TearDown's Uninitialize deletes it, and the counts go back to zero.
}

}  // namespace
