// Window classes, windows and their geometry.

#include "User32Host.h"
#include "WindowFrame.h"
#include "WindowManager.h"
#include "backend_interface/Backend.h"
#include "core/Trace.h"
#include "win32/Kernel32.h"
#include "win32/User32.h"

#include <algorithm>
#include <cstring>

using host::CWindowManager;

extern "C" ATOM WINAPI RegisterClassA(const WNDCLASSA* lpWndClass)
{
    if (lpWndClass == nullptr)
        return host::FailWithError(host::EService::kUser32, "RegisterClassA", ERROR_INVALID_PARAMETER, 0);
    return CWindowManager::Get().RegisterClass(*lpWndClass);
}

extern "C" HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X,
                                       int Y, int nWidth, int nHeight, HWND, HMENU, HINSTANCE hInstance, LPVOID lpParam)
{
    return CWindowManager::Get().CreateWindow(dwExStyle, lpClassName, lpWindowName, dwStyle, X, Y, nWidth, nHeight,
                                              hInstance, lpParam);
}

extern "C" BOOL WINAPI DestroyWindow(HWND hWnd)
{
    return CWindowManager::Get().DestroyWindow(hWnd) ? TRUE : FALSE;
}

extern "C" BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow)
{
    return CWindowManager::Get().ShowWindow(hWnd, nCmdShow) ? TRUE : FALSE;
}

extern "C" BOOL WINAPI IsWindow(HWND hWnd)
{
    return CWindowManager::Get().Find(hWnd) != nullptr ? TRUE : FALSE;
}

extern "C" BOOL WINAPI IsWindowVisible(HWND hWnd)
{
    host::SWindow* pWindow = CWindowManager::Get().Find(hWnd);
    return pWindow != nullptr && pWindow->m_bVisible ? TRUE : FALSE;
}

extern "C" BOOL WINAPI AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL)
{
    if (lpRect == nullptr)
        return FALSE;
    host::AddWindowFrame(*lpRect, dwStyle);
    return TRUE;
}

extern "C" BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint)
{
    host::SWindow* pWindow = CWindowManager::Get().Find(hWnd);
    if (pWindow == nullptr || lpPoint == nullptr)
        return FALSE;
    lpPoint->x += pWindow->m_rcClient.left;
    lpPoint->y += pWindow->m_rcClient.top;
    return TRUE;
}

extern "C" BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect)
{
    host::SWindow* pWindow = CWindowManager::Get().Find(hWnd);
    if (pWindow == nullptr || lpRect == nullptr)
        return FALSE;
    *lpRect = RECT{0, 0, pWindow->m_rcClient.right - pWindow->m_rcClient.left,
                   pWindow->m_rcClient.bottom - pWindow->m_rcClient.top};
    return TRUE;
}

extern "C" BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect)
{
    host::SWindow* pWindow = CWindowManager::Get().Find(hWnd);
    if (pWindow == nullptr || lpRect == nullptr)
        return FALSE;
    *lpRect = pWindow->m_rcWindow;
    return TRUE;
}

extern "C" BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL)
{
    return CWindowManager::Get().MoveWindow(hWnd, RECT{X, Y, X + nWidth, Y + nHeight}) ? TRUE : FALSE;
}

extern "C" int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount)
{
    host::SWindow* pWindow = CWindowManager::Get().Find(hWnd);
    if (pWindow == nullptr || lpString == nullptr || nMaxCount <= 0)
        return 0;
    const size_t nLength = std::min(pWindow->m_title.size(), size_t(nMaxCount - 1));
    std::memcpy(lpString, pWindow->m_title.data(), nLength);
    lpString[nLength] = '\0';
    return int(nLength);
}

extern "C" HWND WINAPI GetFocus(void)
{
    return CWindowManager::Get().GetFocus();
}

extern "C" BOOL WINAPI SystemParametersInfoA(UINT uiAction, UINT, PVOID pvParam, UINT)
{
    if (uiAction != SPI_GETWORKAREA || pvParam == nullptr || !host::OpenDisplay())
        return FALSE;
    const host::SRect rcWorkArea = host::GetBackend().GetWorkArea();
    *static_cast<RECT*>(pvParam) = RECT{rcWorkArea.m_nLeft, rcWorkArea.m_nTop, rcWorkArea.m_nRight,
                                        rcWorkArea.m_nBottom};
    return TRUE;
}
