// The mouse's and the typed characters' messages, and the pointer shown or
// hidden: what the backend reports of them, as a window of the ANSI
// interface gets it.

#include "WindowManager.h"
#include "backend_interface/Backend.h"
#include "core/CodePage.h"
#include "core/CodePageEncoder.h"
#include "win32/User32.h"

#include <algorithm>

namespace host {

namespace {

// The bit a button holds in m_nMouseButtons, in the form mouse messages carry in their WPARAM.
WPARAM ButtonFlag(EMouseButton button)
{
    switch (button) {
    case EMouseButton::kLeft:
        return MK_LBUTTON;
    case EMouseButton::kRight:
        return MK_RBUTTON;
    case EMouseButton::kMiddle:
        return MK_MBUTTON;
    }
    return 0;
}

UINT ButtonMessage(EMouseButton button, bool bDown)
{
    switch (button) {
    case EMouseButton::kLeft:
        return bDown ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case EMouseButton::kRight:
        return bDown ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case EMouseButton::kMiddle:
        return bDown ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    }
    return WM_NULL;
}

// The most notches one WM_MOUSEWHEEL carries in its signed 16 bits.
const int32_t kMostNotchesAtOnce = 32767 / WHEEL_DELTA;

}  // namespace

// Turns one backend event into posted messages for the window it names. The button state is
// updated before the window is looked up, so a release still counts when its window is gone. It
// also means a press message includes its own button's flag and a release message does not.
void CWindowManager::HandlePointerEvent(const SPointerEvent& event)
{
    const HWND hWnd = reinterpret_cast<HWND>(event.m_window);
    SWindow* pWindow = Find(hWnd);
    if (event.m_kind == SPointerEvent::kButtonDown)
        m_nMouseButtons |= ButtonFlag(event.m_button);
    else if (event.m_kind == SPointerEvent::kButtonUp)
        m_nMouseButtons &= ~ButtonFlag(event.m_button);
    if (pWindow == nullptr)
        return;
    const LPARAM lPoint = MAKELPARAM(event.m_nX, event.m_nY);
    switch (event.m_kind) {
    case SPointerEvent::kMoved:
        Post(hWnd, WM_MOUSEMOVE, m_nMouseButtons, lPoint);
        break;
    case SPointerEvent::kButtonDown:
    case SPointerEvent::kButtonUp:
        Post(hWnd, ButtonMessage(event.m_button, event.m_kind == SPointerEvent::kButtonDown), m_nMouseButtons, lPoint);
        break;
    case SPointerEvent::kWheel: {
        // The wheel's point is on the screen, not in the client area.
        const LPARAM lScreen = MAKELPARAM(event.m_nX + pWindow->m_rcClient.left, event.m_nY + pWindow->m_rcClient.top);
        // A large turn is split to fit the signed 16 bits: with a WHEEL_DELTA of 120 the limit is
        // 273, so 300 notches become messages of 273 and 27. Zero notches post nothing.
        int32_t nLeft = event.m_nNotches;
        while (nLeft != 0) {
            const int32_t nNotches = std::clamp(nLeft, -kMostNotchesAtOnce, kMostNotchesAtOnce);
            nLeft -= nNotches;
            Post(hWnd, WM_MOUSEWHEEL, MAKEWPARAM(m_nMouseButtons, nNotches * WHEEL_DELTA), lScreen);
        }
        break;
    }
    case SPointerEvent::kText: {
        // UTF-8 never decodes to more characters than it has bytes, so this size is enough; the
        // resize then trims it to the count decoded.
        std::vector<char32_t> text(event.m_text.size());
        bool bValid = true;
        text.resize(Utf8ToUtf32(event.m_text.data(), event.m_text.size(), text.data(), text.size(), &bValid));
        for (char32_t c : text) {
            std::string bytes;
            if (AppendCp932(c, bytes)) {
                // A double-byte character arrives as two WM_CHAR messages in byte order. The
                // uint8_t cast keeps bytes from 0x80 up from being sign-extended into a huge
                // WPARAM.
                for (char byte : bytes)
                    Post(hWnd, WM_CHAR, WPARAM(uint8_t(byte)), 1);
            } else if (Send(hWnd, WM_UNICHAR, UNICODE_NOCHAR, 0) == TRUE) {
                // The window answered TRUE to the UNICODE_NOCHAR query, so it gets the whole code
                // point; other windows get a question mark.
                Post(hWnd, WM_UNICHAR, WPARAM(c), 1);
            } else {
                Post(hWnd, WM_CHAR, WPARAM('?'), 1);
            }
        }
        break;
    }
    }
}

// Calls nest through a counter, and the backend hears only of crossings between -1 and 0. From 0,
// two hides give -1 and -2 with one backend call, and it then takes two shows to bring the pointer
// back.
int CWindowManager::ShowCursor(bool bShow)
{
    const bool bWasShown = m_nCursorCount >= 0;
    m_nCursorCount += bShow ? 1 : -1;
    const bool bShown = m_nCursorCount >= 0;
    if (bShown != bWasShown)
        GetBackend().ShowPointer(bShown);
    return m_nCursorCount;
}

}  // namespace host

extern "C" int WINAPI ShowCursor(BOOL bShow)
{
    return host::CWindowManager::Get().ShowCursor(bShow != FALSE);
}
