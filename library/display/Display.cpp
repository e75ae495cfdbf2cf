// The window and the DirectDraw objects: set-up, teardown and the window
// procedure that lets the frame pass run only while the window has the focus.

#include "input/WindowInput.h"
#include "quorvelLibrary.h"

#include <cstring>

namespace quorvelLibrary {

namespace {

LRESULT CALLBACK WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_SETFOCUS:
        CGameObject::doTask = true;
        return 0;
    case WM_KILLFOCUS:
        CGameObject::doTask = false;
        return 0;
    default: {
        // The mouse and the typed characters wait for CMouse and CTextInput.
        LRESULT lResult = 0;
        if (HandleWindowInput(uMsg, wParam, lParam, lResult))
            return lResult;
        return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    }
    }
}

// Releases one interface held by a static member and empties the member.
template <typename T>
void ReleaseInterface(T*& pInterface)
{
    if (pInterface != nullptr) {
        pInterface->Release();
        pInterface = nullptr;
    }
}

}  // namespace

void CGameObject::SetScreenMode(bool bFullScreenMode)
{
    bFullScreen = bFullScreenMode;
}

void CGameObject::SetScreenSize(int nWidth, int nHeight)
{
    rcScreenSize = RECT{0, 0, nWidth, nHeight};
}

void CGameObject::SetWindowSize(int nWidth, int nHeight)
{
    rcWindowSize = RECT{0, 0, nWidth, nHeight};
}

HWND CGameObject::GetHWnd()
{
    return m_hWnd;
}

HINSTANCE CGameObject::GetHInstance()
{
    return m_hInstance;
}

bool CGameObject::isFullScreen()
{
    return bFullScreen;
}

RECT CGameObject::GetScreenSize()
{
    return rcScreenSize;
}

RECT CGameObject::GetWindowSize()
{
    return rcWindowSize;
}

bool CGameObject::Initialize(HINSTANCE hInstance, char* szTitle)
{
    m_hInstance = hInstance;
    m_hWnd = InitWindow(szTitle);
    if (m_hWnd == nullptr)
        return false;
    if (InitDraw() == 0)
        return false;
    fps.SetFPS(60);
    doTask = true;
    return true;
}

HWND CGameObject::InitWindow(char* szTitle)
{
    WNDCLASSA windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = m_hInstance;
    windowClass.hIcon = LoadIconA(m_hInstance, "MAIN");
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = szTitle;
    if (RegisterClassA(&windowClass) == 0)
        return nullptr;

    RECT rc = bFullScreen ? rcScreenSize : rcWindowSize;
    const DWORD dwStyle = bFullScreen ? WS_POPUP : (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    AdjustWindowRect(&rc, dwStyle, FALSE);
    const int nWidth = rc.right - rc.left;
    const int nHeight = rc.bottom - rc.top;

    RECT rcArea;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcArea, 0);
    const int x = rcArea.left + ((rcArea.right - rcArea.left) - nWidth) / 2;
    const int y = rcArea.top + ((rcArea.bottom - rcArea.top) - nHeight) / 2;

    return CreateWindowExA(0, szTitle, szTitle, dwStyle, x, y, nWidth, nHeight, nullptr, nullptr, m_hInstance, nullptr);
}

int CGameObject::InitDraw()
{
    if (DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&m_pDD), IID_IDirectDraw7, nullptr) != DD_OK)
        return 0;
    if (m_pDD->SetCooperativeLevel(m_hWnd, bFullScreen ? (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) : DDSCL_NORMAL) != DD_OK)
        return 0;
    if (bFullScreen && m_pDD->SetDisplayMode(rcWindowSize.right, rcWindowSize.bottom, 16, 0, 0) != DD_OK)
        return 0;

    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    if (m_pDD->CreateSurface(&desc, &m_pPS, nullptr) != DD_OK)
        return 0;

    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.dwWidth = rcScreenSize.right;
    desc.dwHeight = rcScreenSize.bottom;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    return m_pDD->CreateSurface(&desc, &m_pBB, nullptr) == DD_OK ? 1 : 0;
}

void CGameObject::Uninitialize()
{
    ReleaseInterface(m_pBB);
    ReleaseInterface(m_pPS);
    ReleaseInterface(m_pDD);
    // The entries stay listed: this is the world's last act.
    for (ListData& entry : objectlist) {
        if (entry.bAutoDelete && entry.pObject != nullptr)
            delete entry.pObject;
    }
}

int CGameObject::RunMessageLoop()
{
    // The pass touches only static state; an instance is needed only to call it.
    CGameObject world;
    MSG msg;
    while (true) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                return int(msg.wParam);
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else {
            world.DoAllTasks();
        }
    }
}

}  // namespace quorvelLibrary
