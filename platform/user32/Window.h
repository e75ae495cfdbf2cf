#pragma once
// One top-level window of the host, as the window manager keeps it.

#include "User32.h"

#include <string>

namespace host {

struct CWindow {
    HWND m_hWnd = nullptr;
    std::string m_className;
    std::string m_title;
    WNDPROC m_pfnWndProc = nullptr;
    DWORD m_dwStyle = 0;
    DWORD m_dwExStyle = 0;
    HINSTANCE m_hInstance = nullptr;
    HICON m_hIcon = nullptr;
    // Both in screen coordinates: the outer window and its client area.
    RECT m_rcWindow = {};
    RECT m_rcClient = {};
    bool m_bVisible = false;
    // Set while a DirectDraw object holds the display in exclusive full-screen mode for it.
    bool m_bFullScreen = false;
};

}  // namespace host
