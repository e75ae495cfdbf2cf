// The mouse: what the window procedure gathered since the last frame, taken
// at the frame's start and mapped into the virtual screen.

#include "input/WindowInput.h"
#include "quorvelLibrary.h"

namespace quorvelLibrary {

namespace {

bool IsMouseButton(int nButton)
{
    return nButton >= 0 && nButton < 3;
}

// The virtual-screen pixel the present's stretch shows at a window pixel:
// the one under that pixel's centre.
LONG MapToScreen(LONG nWindow, LONG nWindowSize, LONG nScreenSize)
{
    if (nWindowSize <= 0 || nScreenSize <= 0)
        return 0;
    const long long nMapped = ((2LL * nWindow + 1) * nScreenSize) / (2LL * nWindowSize);
    if (nWindow < 0 || nMapped < 0)
        return 0;
    return nMapped >= nScreenSize ? nScreenSize - 1 : LONG(nMapped);
}

}  // namespace

CMouse::CMouse() : m_position{0, 0}, m_nWheel(0), m_nWheelLeft(0), m_bCursorHidden(false)
{
    for (int i = 0; i < 3; ++i) {
        m_down[i] = false;
        m_pressed[i] = false;
        m_released[i] = false;
    }
}

void CMouse::Exec()
{
    SWindowMouse& mouse = GetWindowMouse();
    if (mouse.bSeen) {
        const RECT rcScreen = GetScreenSize();
        const RECT rcWindow = GetWindowSize();
        m_position.x = MapToScreen(mouse.ptClient.x, rcWindow.right - rcWindow.left, rcScreen.right - rcScreen.left);
        m_position.y = MapToScreen(mouse.ptClient.y, rcWindow.bottom - rcWindow.top, rcScreen.bottom - rcScreen.top);
    }
    for (int i = 0; i < 3; ++i) {
        m_down[i] = mouse.down[i];
        m_pressed[i] = mouse.nPressed[i] > 0;
        m_released[i] = mouse.nReleased[i] > 0;
        mouse.nPressed[i] = 0;
        mouse.nReleased[i] = 0;
    }
    // A wheel that turns in finer steps than a notch adds up to whole ones.
    m_nWheelLeft += mouse.nWheel;
    mouse.nWheel = 0;
    m_nWheel = m_nWheelLeft / WHEEL_DELTA;
    m_nWheelLeft -= m_nWheel * WHEEL_DELTA;
}

POINT CMouse::GetPosition()
{
    return m_position;
}

bool CMouse::IsButtonDown(int nButton)
{
    return IsMouseButton(nButton) && m_down[nButton];
}

bool CMouse::IsButtonPressed(int nButton)
{
    return IsMouseButton(nButton) && m_pressed[nButton];
}

bool CMouse::IsButtonReleased(int nButton)
{
    return IsMouseButton(nButton) && m_released[nButton];
}

int CMouse::GetWheel()
{
    return m_nWheel;
}

void CMouse::ShowCursor(bool bShow)
{
    // The system counts the calls: the pointer shows while its count is 0 or above.
    if (bShow == !m_bCursorHidden)
        return;
    m_bCursorHidden = !bShow;
    ::ShowCursor(bShow ? TRUE : FALSE);
}

}  // namespace quorvelLibrary
