#include "WindowManager.h"

#include "Icons.h"
#include "User32Host.h"
#include "WindowFrame.h"
#include "backend_interface/Backend.h"
#include "core/CodePage.h"
#include "core/Failures.h"
#include "core/Trace.h"
#include "gdi32/Gdi32Host.h"
#include "win32/Kernel32.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace host {

namespace {

// Window class names compare without regard to letter case, as in Windows.
std::string ClassKey(const char* szName)
{
    std::string key(szName);
    for (char& c : key)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

}  // namespace

CWindowManager& CWindowManager::Get()
{
    static CWindowManager s_manager;
    return s_manager;
}

const CWindowManager::SClass* CWindowManager::FindClass(const char* szName) const
{
    auto it = m_classes.find(ClassKey(szName));
    return it != m_classes.end() ? &it->second : nullptr;
}

ATOM CWindowManager::RegisterClass(const WNDCLASSA& windowClass)
{
    if (windowClass.lpszClassName == nullptr || windowClass.lpfnWndProc == nullptr)
        return host::FailWithError(host::EService::kUser32, "RegisterClassA", ERROR_INVALID_PARAMETER, 0);
    const std::string key = ClassKey(windowClass.lpszClassName);
    if (m_classes.count(key) != 0)
        return host::FailWithError(host::EService::kUser32, "RegisterClassA", ERROR_CLASS_ALREADY_EXISTS, 0);
    SClass& entry = m_classes[key];
    entry.m_class = windowClass;
    entry.m_name = windowClass.lpszClassName;
    entry.m_class.lpszClassName = entry.m_name.c_str();
    entry.m_class.lpszMenuName = nullptr;
    // Atoms of registered classes lie in 0xC000..0xFFFF.
    return ATOM(0xC000 + m_classes.size());
}

HWND CWindowManager::CreateWindow(DWORD dwExStyle, LPCSTR szClassName, LPCSTR szTitle, DWORD dwStyle, int x, int y,
                                  int nWidth, int nHeight, HINSTANCE hInstance, LPVOID pParam)
{
    const SClass* pClass = szClassName != nullptr ? FindClass(szClassName) : nullptr;
    if (pClass == nullptr)
        return host::FailWithError(host::EService::kUser32, "CreateWindowExA", ERROR_CANNOT_FIND_WND_CLASS, nullptr);
    if (ShouldFail("CreateWindowExA") || !OpenDisplay())
        return host::FailWithError(host::EService::kUser32, "CreateWindowExA", ERROR_INVALID_PARAMETER, nullptr);
    if (x == CW_USEDEFAULT)
        x = y = 0;
    if (nWidth == CW_USEDEFAULT)
        nWidth = nHeight = 0;

    auto pWindow = std::make_unique<SWindow>();
    pWindow->m_hWnd = reinterpret_cast<HWND>(m_nNextHandle);
    m_nNextHandle += 0x10;
    pWindow->m_className = pClass->m_name;
    pWindow->m_title = szTitle != nullptr ? szTitle : "";
    pWindow->m_pfnWndProc = pClass->m_class.lpfnWndProc;
    pWindow->m_dwStyle = dwStyle & ~DWORD(WS_VISIBLE);
    pWindow->m_dwExStyle = dwExStyle;
    pWindow->m_hInstance = hInstance;
    pWindow->m_hIcon = pClass->m_class.hIcon;
    pWindow->m_rcWindow = RECT{x, y, x + std::max(nWidth, 0), y + std::max(nHeight, 0)};
    RECT rcClient = pWindow->m_rcWindow;
    RemoveWindowFrame(rcClient, dwStyle);
    rcClient.right = std::max(rcClient.right, rcClient.left);
    rcClient.bottom = std::max(rcClient.bottom, rcClient.top);
    pWindow->SetClientRect(rcClient);
    pWindow->m_native.m_id = WindowId(pWindow->m_hWnd);
    pWindow->m_native.m_title = Cp932ToUtf8(pWindow->m_title.c_str());
    pWindow->m_native.m_bFramed = (dwStyle & WS_CAPTION) == WS_CAPTION;

    const HWND hWnd = pWindow->m_hWnd;
    SWindow& window = *pWindow;
    m_windows[hWnd] = std::move(pWindow);
    GetBackend().CreateNativeWindow(window.m_native);
    // The window manager shows the class's icon, as the task bar and the
    // caption do on Windows; without one it shows its own.
    SIcon icon;
    if (GetIconPicture(window.m_hIcon, icon))
        GetBackend().SetNativeWindowIcon(window.m_native, icon);

    CREATESTRUCTA create = {};
    create.lpCreateParams = pParam;
    create.hInstance = hInstance;
    create.cx = nWidth;
    create.cy = nHeight;
    create.x = x;
    create.y = y;
    create.style = LONG(dwStyle);
    create.lpszName = szTitle;
    create.lpszClass = szClassName;
    create.dwExStyle = dwExStyle;
    const LPARAM lCreate = reinterpret_cast<LPARAM>(&create);
    if (Send(hWnd, WM_NCCREATE, 0, lCreate) == 0 || Send(hWnd, WM_CREATE, 0, lCreate) == -1) {
        DestroyWindow(hWnd);
        return nullptr;
    }
    if ((dwStyle & WS_VISIBLE) != 0 && Find(hWnd) != nullptr)
        ShowWindow(hWnd, SW_SHOW);
    return Find(hWnd) != nullptr ? hWnd : nullptr;
}

bool CWindowManager::DestroyWindow(HWND hWnd)
{
    SWindow* pWindow = Find(hWnd);
    if (pWindow == nullptr)
        return host::FailWithError(host::EService::kUser32, "DestroyWindow", ERROR_INVALID_WINDOW_HANDLE, false);
    if (m_hFocus == hWnd)
        SetFocus(nullptr);
    Send(hWnd, WM_DESTROY, 0, 0);
    Send(hWnd, WM_NCDESTROY, 0, 0);
    if ((pWindow = Find(hWnd)) == nullptr)
        return true;
    GetBackend().DestroyNativeWindow(pWindow->m_native);
    m_windows.erase(hWnd);
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(), [hWnd](const MSG& msg) { return msg.hwnd == hWnd; }),
                  m_queue.end());
    return true;
}

bool CWindowManager::ShowWindow(HWND hWnd, int nCmdShow)
{
    SWindow* pWindow = Find(hWnd);
    if (pWindow == nullptr)
        return false;
    const bool bWasVisible = pWindow->m_bVisible;
    if (nCmdShow == SW_HIDE) {
        if (!bWasVisible)
            return false;
        pWindow->m_bVisible = false;
        Send(hWnd, WM_SHOWWINDOW, FALSE, 0);
        if ((pWindow = Find(hWnd)) != nullptr)
            GetBackend().HideNativeWindow(pWindow->m_native);
        if (m_hFocus == hWnd)
            SetFocus(nullptr);
        return true;
    }
    if (bWasVisible)
        return true;
    pWindow->m_bVisible = true;
    Send(hWnd, WM_SHOWWINDOW, TRUE, 0);
    // A new window of the foreground program takes the focus as it appears;
    // the messages of that reach the window before ShowWindow returns.
    if ((pWindow = Find(hWnd)) != nullptr && GetBackend().ShowNativeWindow(pWindow->m_native))
        SetFocus(hWnd);
    return false;
}

bool CWindowManager::MoveWindow(HWND hWnd, const RECT& rcWindow)
{
    SWindow* pWindow = Find(hWnd);
    if (pWindow == nullptr)
        return host::FailWithError(host::EService::kUser32, "MoveWindow", ERROR_INVALID_WINDOW_HANDLE, false);
    pWindow->m_rcWindow = rcWindow;
    RECT rcClient = rcWindow;
    RemoveWindowFrame(rcClient, pWindow->m_dwStyle);
    pWindow->SetClientRect(rcClient);
    GetBackend().MoveNativeWindow(pWindow->m_native);
    Send(hWnd, WM_MOVE, 0, MAKELPARAM(pWindow->m_rcClient.left, pWindow->m_rcClient.top));
    return true;
}

SWindow* CWindowManager::Find(HWND hWnd)
{
    auto it = m_windows.find(hWnd);
    return it != m_windows.end() ? it->second.get() : nullptr;
}

LRESULT CWindowManager::Send(HWND hWnd, UINT uMessage, WPARAM wParam, LPARAM lParam)
{
    SWindow* pWindow = Find(hWnd);
    if (pWindow == nullptr)
        return 0;
    return pWindow->m_pfnWndProc(hWnd, uMessage, wParam, lParam);
}

bool CWindowManager::Post(HWND hWnd, UINT uMessage, WPARAM wParam, LPARAM lParam)
{
    if (hWnd != nullptr && Find(hWnd) == nullptr)
        return host::FailWithError(host::EService::kUser32, "PostMessageA", ERROR_INVALID_WINDOW_HANDLE, false);
    MSG msg = {};
    msg.hwnd = hWnd;
    msg.message = uMessage;
    msg.wParam = wParam;
    msg.lParam = lParam;
    m_queue.push_back(msg);
    return true;
}

void CWindowManager::PostQuit(int nExitCode)
{
    m_bQuitPosted = true;
    m_nExitCode = nExitCode;
}

namespace {

// How long a program that only polls the queue, drawing nothing, waits for
// the next event: every event ends the wait at once, and a program that
// only polls while it is inactive wakes a hundred times a second, which
// costs well under one per cent of a processor.
const uint32_t kIdleWaitMilliseconds = 10;
// The waits, five seconds of them, after which a window that shows nothing is said to.
const unsigned kStalledWaits = 500;

}  // namespace

bool CWindowManager::PumpEvents()
{
    std::vector<SBackendEvent> events;
    GetBackend().PumpEvents(events);
    for (const SBackendEvent& event : events)
        HandleEvent(event);
    std::vector<SPointerEvent> pointerEvents;
    GetBackend().PumpPointerEvents(pointerEvents);
    for (const SPointerEvent& event : pointerEvents)
        HandlePointerEvent(event);
    return !events.empty() || !pointerEvents.empty();
}

bool CWindowManager::Peek(MSG& msg, HWND hFilter, UINT uMin, UINT uMax, bool bRemove)
{
    const bool bEvents = PumpEvents();
    if (FindMessage(msg, hFilter, uMin, uMax, bRemove))
        return true;
    const unsigned nPresents = CScreen::Get().GetPresentCount();
    const bool bIdle = !bEvents && nPresents == m_nPresentsWhenIdle;
    if (nPresents != m_nPresentsWhenIdle)
        m_nStalledWaits = 0;
    m_nPresentsWhenIdle = nPresents;
    if (!bIdle)
        return false;
    // A window with the focus that shows no new frame while its program
    // polls for messages is most likely missing what presents the frames.
    if (m_hFocus != nullptr && ++m_nStalledWaits == kStalledWaits && !m_bStallSaid) {
        m_bStallSaid = true;
        std::fprintf(stderr,
                     "quorvel host: the window has the focus but has shown no new frame in %u polls of the message "
                     "queue (%u seconds in a window): is a CTaskTail listed, last, to show each frame?\n",
                     kStalledWaits, kStalledWaits * kIdleWaitMilliseconds / 1000);
    }
    GetBackend().WaitForEvents(kIdleWaitMilliseconds);
    PumpEvents();
    return FindMessage(msg, hFilter, uMin, uMax, bRemove);
}

bool CWindowManager::FindMessage(MSG& msg, HWND hFilter, UINT uMin, UINT uMax, bool bRemove)
{
    auto matches = [&](const MSG& candidate) {
        if (hFilter != nullptr && candidate.hwnd != hFilter)
            return false;
        return (uMin == 0 && uMax == 0) || (candidate.message >= uMin && candidate.message <= uMax);
    };
    auto it = std::find_if(m_queue.begin(), m_queue.end(), matches);
    if (it != m_queue.end()) {
        msg = *it;
        if (bRemove)
            m_queue.erase(it);
        return true;
    }
    // The quit message comes only once the queue holds nothing else.
    MSG quit = {};
    quit.message = WM_QUIT;
    quit.wParam = WPARAM(m_nExitCode);
    if (m_bQuitPosted && matches(quit)) {
        msg = quit;
        if (bRemove)
            m_bQuitPosted = false;
        return true;
    }
    return false;
}

void CWindowManager::HandleEvent(const SBackendEvent& event)
{
    const HWND hWnd = reinterpret_cast<HWND>(event.m_window);
    SWindow* pWindow = Find(hWnd);
    if (pWindow == nullptr && event.m_kind != SBackendEvent::kFocusGained)
        return;
    switch (event.m_kind) {
    case SBackendEvent::kFocusGained:
        if (pWindow != nullptr)
            SetFocus(hWnd);
        break;
    case SBackendEvent::kFocusLost:
        if (m_hFocus == hWnd)
            SetFocus(nullptr);
        break;
    case SBackendEvent::kCloseRequested:
        Post(hWnd, WM_CLOSE, 0, 0);
        break;
    case SBackendEvent::kMoved: {
        const LONG nWidth = pWindow->m_rcClient.right - pWindow->m_rcClient.left;
        const LONG nHeight = pWindow->m_rcClient.bottom - pWindow->m_rcClient.top;
        pWindow->SetClientRect(RECT{event.m_nX, event.m_nY, event.m_nX + nWidth, event.m_nY + nHeight});
        pWindow->m_rcWindow = pWindow->m_rcClient;
        AddWindowFrame(pWindow->m_rcWindow, pWindow->m_dwStyle);
        Send(hWnd, WM_MOVE, 0, MAKELPARAM(event.m_nX, event.m_nY));
        break;
    }
    }
}

void CWindowManager::SetFocus(HWND hWnd)
{
    const HWND hOld = m_hFocus;
    if (hOld == hWnd)
        return;
    m_hFocus = hWnd;
    if (hOld != nullptr) {
        Send(hOld, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(hWnd));
        if (hWnd == nullptr)
            Send(hOld, WM_ACTIVATEAPP, FALSE, 0);
        Send(hOld, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
    }
    if (hWnd != nullptr) {
        if (hOld == nullptr)
            Send(hWnd, WM_ACTIVATEAPP, TRUE, 0);
        Send(hWnd, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(hOld));
        Send(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(hOld), 0);
    }
}

}  // namespace host

namespace host {

bool OpenDisplay()
{
    // A program that opens the display is about to draw; the first opening
    // takes long, and the fonts are read meanwhile.
    static bool s_bOpened = false;
    if (!s_bOpened) {
        s_bOpened = true;
        PrepareFonts();
        const bool bOpen = GetBackend().OpenDisplay();
        FinishPreparingFonts();
        return bOpen;
    }
    return GetBackend().OpenDisplay();
}

void SetWindowFullScreen(HWND hWnd, LONG nWidth, LONG nHeight, bool bFullScreen)
{
    SWindow* pWindow = CWindowManager::Get().Find(hWnd);
    // A new mode of a full-screen window takes the display again, at its size.
    if (pWindow == nullptr || (!bFullScreen && !pWindow->m_native.m_bFullScreen))
        return;
    pWindow->m_native.m_bFullScreen = bFullScreen;
    GetBackend().SetNativeFullScreen(pWindow->m_native, nWidth, nHeight);
}

}  // namespace host
