// The window's mouse and character messages, gathered for the frame that
// takes them.

#include "input/WindowInput.h"

namespace quorvelLibrary {

namespace {

void AppendUtf8(std::string& text, unsigned long c)
{
    // Control characters (Backspace, Enter, Tab, Escape) are keys, not text.
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return;
    // A program whose frames do not take the text keeps no more than this.
    if (!GetWindowTyping().bTaking || text.size() + 4 > SWindowText::kMostBytes)
        return;
    if (c < 0x80) {
        text += char(c);
    } else if (c < 0x800) {
        text += char(0xC0 | (c >> 6));
        text += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += char(0xE0 | (c >> 12));
        text += char(0x80 | ((c >> 6) & 0x3F));
        text += char(0x80 | (c & 0x3F));
    } else {
        text += char(0xF0 | (c >> 18));
        text += char(0x80 | ((c >> 12) & 0x3F));
        text += char(0x80 | ((c >> 6) & 0x3F));
        text += char(0x80 | (c & 0x3F));
    }
}

// A character of the ANSI code page, in one or two bytes, as UTF-8.
void AppendAnsi(std::string& text, const char* pBytes, int nBytes)
{
    WCHAR units[2];
    const int nUnits = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, pBytes, nBytes, units, 2);
    if (nUnits == 1) {
        AppendUtf8(text, units[0]);
    } else if (nUnits == 2 && units[0] >= 0xD800 && units[0] < 0xDC00 && units[1] >= 0xDC00 && units[1] < 0xE000) {
        AppendUtf8(text, 0x10000 + ((unsigned long)(units[0] - 0xD800) << 10) + (units[1] - 0xDC00));
    }
}

void HandleButton(int nButton, bool bDown, LPARAM lParam)
{
    SWindowMouse& mouse = GetWindowMouse();
    mouse.ptClient.x = short(LOWORD(lParam));
    mouse.ptClient.y = short(HIWORD(lParam));
    mouse.bSeen = true;
    mouse.down[nButton] = bDown;
    ++(bDown ? mouse.nPressed : mouse.nReleased)[nButton];
}

}  // namespace

SWindowMouse& GetWindowMouse()
{
    static SWindowMouse s_mouse;
    return s_mouse;
}

SWindowText& GetWindowTyping()
{
    static SWindowText s_text;
    return s_text;
}

bool HandleWindowInput(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult)
{
    lResult = 0;
    switch (uMsg) {
    case WM_CREATE: {
        // A new window has had no mouse over it and nothing typed into it yet.
        GetWindowMouse() = SWindowMouse();
        const bool bTaking = GetWindowTyping().bTaking;
        GetWindowTyping() = SWindowText();
        GetWindowTyping().bTaking = bTaking;
        return false;
    }
    case WM_MOUSEMOVE: {
        SWindowMouse& mouse = GetWindowMouse();
        mouse.ptClient.x = short(LOWORD(lParam));
        mouse.ptClient.y = short(HIWORD(lParam));
        mouse.bSeen = true;
        return true;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        HandleButton(0, uMsg == WM_LBUTTONDOWN, lParam);
        return true;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        HandleButton(1, uMsg == WM_RBUTTONDOWN, lParam);
        return true;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        HandleButton(2, uMsg == WM_MBUTTONDOWN, lParam);
        return true;
    case WM_MOUSEWHEEL:
        GetWindowMouse().nWheel += GET_WHEEL_DELTA_WPARAM(wParam);
        return true;
    case WM_CHAR: {
        SWindowText& text = GetWindowTyping();
        const char byte = char(wParam & 0xFF);
        if (text.nLeadByte >= 0) {
            const char pair[2] = {char(text.nLeadByte), byte};
            text.nLeadByte = -1;
            AppendAnsi(text.utf8, pair, 2);
        } else if (IsDBCSLeadByte(BYTE(byte))) {
            text.nLeadByte = BYTE(byte);
        } else {
            AppendAnsi(text.utf8, &byte, 1);
        }
        return true;
    }
    case WM_UNICHAR:
        // Asked whether the window takes characters by code point, it does.
        if (wParam == UNICODE_NOCHAR) {
            lResult = TRUE;
            return true;
        }
        AppendUtf8(GetWindowTyping().utf8, (unsigned long)wParam);
        return true;
    default:
        return false;
    }
}

}  // namespace quorvelLibrary
