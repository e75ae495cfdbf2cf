// CMouse and CTextInput as the window's messages feed them, on the host and
// on the system: mouse and character messages posted to the framework's
// window as a Windows program gets them, and DirectInput's system mouse.

#include "DirectInputTest.h"
#include "World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using quorvelLibrary::CGameObject;
using quorvelLibrary::CMouse;
using quorvelLibrary::CTextInput;

namespace {

// Post only queues a message for the framework's window, so a test runs a frame before it looks at
// the mouse or the text. Both objects are appended to the framework's objects in SetUp, and the
// fixture keeps plain pointers to them without deleting them itself.
class WindowMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::OpenGameDisplay("messages"));
        // Set only once the display is open: TearDown runs even when SetUp fails, and must not
        // uninitialize what was not opened.
        m_bOpen = true;
        m_hWnd = test::MainWindow();
        m_pMouse = new CMouse;
        CGameObject::AppendObject(m_pMouse, -1, "mouse", true);
        m_pText = new CTextInput;
        CGameObject::AppendObject(m_pText, -1, "text", true);
        m_pText->Start();
        test::RunFrame();
    }
    void TearDown() override
    {
        if (m_bOpen)
            test::Uninitialize();
        // A static flag, whose value would otherwise carry over into the next test.
        CGameObject::doTask = false;
    }
    // A failed assertion here ends Post alone; the calling test goes on, marked as failed.
    void Post(UINT uMsg, WPARAM wParam, LPARAM lParam) { ASSERT_TRUE(PostMessageA(m_hWnd, uMsg, wParam, lParam)); }
    // The characters as the system gives an ANSI window them: WM_CHAR in the
    // ANSI code page, a double-byte one lead byte first, and WM_UNICHAR for
    // what that code page lacks.
    void Type(const std::wstring& text)
    {
        for (wchar_t c : text) {
            const WCHAR unit = WCHAR(c);
            char bytes[4];
            BOOL bDefaulted = FALSE;
            // One UTF-16 unit at a time. bDefaulted tells that the code page lacks the character
            // and a substitute was given, which must not be posted as if typed.
            const int nBytes = WideCharToMultiByte(CP_ACP, 0, &unit, 1, bytes, sizeof bytes, nullptr, &bDefaulted);
            if (nBytes > 0 && !bDefaulted) {
                for (int i = 0; i < nBytes; ++i)
                    Post(WM_CHAR, WPARAM(BYTE(bytes[i])), 1);
            } else {
                Post(WM_UNICHAR, WPARAM(unit), 1);
            }
        }
    }

    bool m_bOpen = false;
    HWND m_hWnd = nullptr;
    CMouse* m_pMouse = nullptr;
    CTextInput* m_pText = nullptr;
};

TEST_F(WindowMessages, TheMouseFollowsItsMessages)
{
    // Odd coordinates show that halving rounds down: 101 gives 50 and 57 gives 28.
    Post(WM_MOUSEMOVE, 0, MAKELPARAM(101, 57));
    test::RunFrame();
    EXPECT_EQ(m_pMouse->GetPosition().x, 50) << "each virtual pixel is shown 2 x 2";
    EXPECT_EQ(m_pMouse->GetPosition().y, 28);
    // The right button is number 1, the left 0 and the middle 2.
    Post(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(300, 200));
    test::RunFrame();
    EXPECT_TRUE(m_pMouse->IsButtonDown(1));
    EXPECT_TRUE(m_pMouse->IsButtonPressed(1));
    EXPECT_FALSE(m_pMouse->IsButtonDown(0));
    EXPECT_EQ(m_pMouse->GetPosition().x, 150) << "a button's message moves the mouse too";
    EXPECT_EQ(m_pMouse->GetPosition().y, 100);
    // All three messages fall into one frame. The middle button ends it as it began, up, so its
    // press and release must come from the messages, not from comparing the frames.
    Post(WM_RBUTTONUP, 0, MAKELPARAM(300, 200));
    Post(WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(300, 200));
    Post(WM_MBUTTONUP, 0, MAKELPARAM(300, 200));
    test::RunFrame();
    EXPECT_FALSE(m_pMouse->IsButtonDown(1));
    EXPECT_TRUE(m_pMouse->IsButtonReleased(1));
    EXPECT_TRUE(m_pMouse->IsButtonPressed(2)) << "a click within one frame";
    EXPECT_TRUE(m_pMouse->IsButtonReleased(2));
    // The turn is the signed high word of wParam: -240 is two notches of 120 towards the user.
    Post(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-2 * WHEEL_DELTA)), 0);
    test::RunFrame();
    EXPECT_EQ(m_pMouse->GetWheel(), -2);
    // A wheel of finer steps adds its turns up to whole notches.
    Post(WM_MOUSEWHEEL, MAKEWPARAM(0, 60), 0);
    test::RunFrame();
    // Half a notch, 60 of 120, yields nothing yet but is kept across the frame; the next 60
    // completes one notch.
    EXPECT_EQ(m_pMouse->GetWheel(), 0);
    Post(WM_MOUSEWHEEL, MAKEWPARAM(0, 60), 0);
    test::RunFrame();
    EXPECT_EQ(m_pMouse->GetWheel(), 1);
}

TEST_F(WindowMessages, TypedCharactersAreReadInUtf8AndInCodePage932)
{
    struct SCase {
        const wchar_t* szTyped;
        const char* szUtf8;
        const char* szCp932;
    };
    // What code page 932 lacks is left out of its text, not replaced, so the two readings may
    // differ in length in characters as well as in bytes.
    const SCase cases[] = {
        {L"Name", "Name", "Name"},
        // 名前 and half-width カ.
        {L"\u540D\u524D\uFF76", "\xE5\x90\x8D\xE5\x89\x8D\xEF\xBD\xB6", "\x96\xBC\x91\x4F\xB6"},
        // é and ü, which code page 932 lacks.
        {L"Zo\u00EB caf\u00E9", "Zo\xC3\xAB caf\xC3\xA9", "Zo caf"},
        // Backspace and Enter are keys, not text.
        {L"a\bb\r", "ab", "ab"},
    };
    for (const SCase& c : cases) {
        Type(c.szTyped);
        test::RunFrame();
        EXPECT_EQ(std::string(m_pText->GetTypedUtf8()), c.szUtf8);
        EXPECT_EQ(std::string(m_pText->GetTyped()), c.szCp932);
        // Typed text lasts for one frame; a frame without messages empties it, and the next case
        // starts from nothing.
        test::RunFrame();
        EXPECT_EQ(std::string(m_pText->GetTypedUtf8()), "");
    }
}

// Reads the device straight from DirectInput, without the framework's window and objects that the
// tests above need.
class SystemMouseDevice : public test::CDirectInputTest {};

TEST_F(SystemMouseDevice, IsReadInItsStandardFormat)
{
    IDirectInputDevice7A* pMouse = nullptr;
    ASSERT_EQ(m_pDI->CreateDeviceEx(GUID_SysMouse, IID_IDirectInputDevice7A, reinterpret_cast<void**>(&pMouse),
                                    nullptr),
              DI_OK);
    EXPECT_EQ(pMouse->Acquire(), DIERR_INVALIDPARAM) << "no data format yet";
    ASSERT_EQ(pMouse->SetDataFormat(&c_dfDIMouse), DI_OK);
    ASSERT_EQ(pMouse->SetCooperativeLevel(m_hWnd, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    DIMOUSESTATE state;
    EXPECT_EQ(pMouse->GetDeviceState(sizeof state, &state), DIERR_NOTACQUIRED);
    ASSERT_EQ(pMouse->Acquire(), DI_OK);
    // The first read takes up whatever motion came since the acquisition, so only the second can
    // be expected to report none.
    EXPECT_EQ(pMouse->GetDeviceState(sizeof state, &state), DI_OK);
    EXPECT_EQ(pMouse->GetDeviceState(sizeof state, &state), DI_OK);
    EXPECT_EQ(state.lX, 0) << "nothing moved it between the two reads";
    EXPECT_EQ(state.lZ, 0);
    EXPECT_EQ(pMouse->Unacquire(), DI_OK);
    pMouse->Release();
    const std::vector<DIDEVICEINSTANCEA> mice = List(m_pDI, DIDEVTYPE_MOUSE);
    ASSERT_EQ(mice.size(), 1u);
    EXPECT_EQ(mice[0].guidInstance, GUID_SysMouse);
}

}  // namespace
