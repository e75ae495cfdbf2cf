#pragma once
// The host's window manager: window classes, top-level windows, the thread's
// message queue and the keyboard focus.

#include "Window.h"

#include <deque>
#include <map>
#include <memory>
#include <string>

namespace host {

struct SBackendEvent;
struct SPointerEvent;

class CWindowManager {
public:
    static CWindowManager& Get();

    ATOM RegisterClass(const WNDCLASSA& windowClass);
    HWND CreateWindow(DWORD dwExStyle, LPCSTR szClassName, LPCSTR szTitle, DWORD dwStyle, int x, int y, int nWidth,
                      int nHeight, HINSTANCE hInstance, LPVOID pParam);
    bool DestroyWindow(HWND hWnd);
    bool ShowWindow(HWND hWnd, int nCmdShow);
    bool MoveWindow(HWND hWnd, const RECT& rcWindow);

    // The window of a handle, or null for a handle that is not (or no longer) a window.
    SWindow* Find(HWND hWnd);
    HWND GetFocus() const { return m_hFocus; }
    template <typename F>
    void ForEachWindow(F f)
    {
        for (auto& entry : m_windows)
            f(*entry.second);
    }

    LRESULT Send(HWND hWnd, UINT uMessage, WPARAM wParam, LPARAM lParam);
    bool Post(HWND hWnd, UINT uMessage, WPARAM wParam, LPARAM lParam);
    void PostQuit(int nExitCode);
    bool Peek(MSG& msg, HWND hFilter, UINT uMin, UINT uMax, bool bRemove);

private:
    struct SClass {
        WNDCLASSA m_class;
        std::string m_name;
    };

    // Turns what the backend reports into messages; false when it reported nothing.
    bool PumpEvents();
    bool FindMessage(MSG& msg, HWND hFilter, UINT uMin, UINT uMax, bool bRemove);
    void HandleEvent(const SBackendEvent& event);
    // Posts the mouse's and the typed text's messages to the window they are for.
    void HandlePointerEvent(const SPointerEvent& event);
    void SetFocus(HWND hWnd);
    const SClass* FindClass(const char* szName) const;

    std::map<std::string, SClass> m_classes;
    std::map<HWND, std::unique_ptr<SWindow>> m_windows;
    uintptr_t m_nNextHandle = 0x10010;
    HWND m_hFocus = nullptr;
    std::deque<MSG> m_queue;
    bool m_bQuitPosted = false;
    int m_nExitCode = 0;
    // The presents when the queue was last found empty: a program that asks
    // again without showing a frame in between has nothing to do but wait.
    unsigned m_nPresentsWhenIdle = ~0u;
    // Idle waits with the focus since the last frame shown, and whether the stall was said.
    unsigned m_nStalledWaits = 0;
    bool m_bStallSaid = false;
    // The mouse buttons down, as MK_ flags.
    WPARAM m_nMouseButtons = 0;
    // ShowCursor's count: the pointer shows while it is 0 or above.
    int m_nCursorCount = 0;

public:
    int ShowCursor(bool bShow);
};

}  // namespace host
