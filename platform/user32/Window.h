#pragma once
// One top-level window of the host, as the window manager keeps it.

#include "backend_interface/Display.h"
#include "win32/User32.h"

#include <string>

namespace host {

struct SWindow {
    HWND m_hWnd = nullptr;
    std::string m_className;
    // As the program gave it, in code page 932.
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
    // What the backend is told of the window; its full-screen flag is set
    // while a DirectDraw object holds the display in exclusive mode for it.
    SNativeWindow m_native;

    void SetClientRect(const RECT& rcClient)
    {
        m_rcClient = rcClient;
        m_native.m_rcClient = SRect{rcClient.left, rcClient.top, rcClient.right, rcClient.bottom};
    }
};

}  // namespace host
