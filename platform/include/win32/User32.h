#pragma once
// The USER32 services the framework and the game use: window classes and
// windows, the message queue, window geometry and the desktop's work area.

#include "Gdi32.h"
#include "Kernel32.h"
#include "WinTypes.h"

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef WORD ATOM;
QUORVEL_DECLARE_HANDLE(HCURSOR);

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

struct CREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG* LPMSG;

// Resource names that are numbers travel in the pointer itself.
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002

#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_VISIBLE 0x10000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_SHOWWINDOW 0x0018
#define WM_ACTIVATEAPP 0x001C
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082

#define MAKELPARAM(l, h) ((LPARAM)(DWORD)((WORD)(l) | ((DWORD)(WORD)(h) << 16)))

#define WA_INACTIVE 0
#define WA_ACTIVE 1

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

#define SPI_GETWORKAREA 0x0030

#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)

#define CW_USEDEFAULT ((int)0x80000000)

extern "C" {
HOST_API ATOM WINAPI RegisterClassA(const WNDCLASSA* lpWndClass);
HOST_API HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X,
                                     int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                                     LPVOID lpParam);
HOST_API BOOL WINAPI DestroyWindow(HWND hWnd);
HOST_API BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow);
HOST_API BOOL WINAPI IsWindow(HWND hWnd);
HOST_API BOOL WINAPI IsWindowVisible(HWND hWnd);
HOST_API LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
HOST_API void WINAPI PostQuitMessage(int nExitCode);
HOST_API BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
HOST_API LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
HOST_API BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
HOST_API BOOL WINAPI TranslateMessage(const MSG* lpMsg);
HOST_API LRESULT WINAPI DispatchMessageA(const MSG* lpMsg);
HOST_API BOOL WINAPI AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL bMenu);
HOST_API BOOL WINAPI SystemParametersInfoA(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni);
HOST_API BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint);
HOST_API BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect);
HOST_API BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect);
HOST_API BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);
HOST_API int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount);
HOST_API HWND WINAPI GetFocus(void);
HOST_API HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName);
HOST_API HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName);
HOST_API int WINAPI ShowCursor(BOOL bShow);
}

// The mouse's and the typed characters' messages. A character reaches a
// window of the ANSI interface as WM_CHAR in the ANSI code page, a
// double-byte one as its lead byte and then its trail byte; a character that
// code page lacks comes as WM_UNICHAR with its code point, to a window that
// answers TRUE when asked with UNICODE_NOCHAR.
#define WM_CHAR 0x0102
#define WM_UNICHAR 0x0109
#define UNICODE_NOCHAR 0xFFFF
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MOUSEWHEEL 0x020A
// The buttons down, in a mouse message's wParam.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_MBUTTON 0x0010
// One notch of the wheel, in WM_MOUSEWHEEL's signed high word of wParam.
#define WHEEL_DELTA 120
#define LOWORD(l) ((WORD)(((ULONG_PTR)(l)) & 0xFFFF))
#define HIWORD(l) ((WORD)((((ULONG_PTR)(l)) >> 16) & 0xFFFF))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)((WORD)(l) | ((DWORD)(WORD)(h) << 16)))
#define GET_WHEEL_DELTA_WPARAM(wParam) ((short)HIWORD(wParam))
