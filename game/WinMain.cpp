// The program entry of vandrel: the display, the standing objects, and the
// message loop that runs a frame pass whenever no message is waiting.

#include "Ranking.h"
#include "Texts.h"
#include "Title.h"
#include "quorvelLibrary.h"

using quorvelLibrary::CGameObject;

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow)
{
    CGameObject world;
    CGameObject::SetScreenMode(false);
    CGameObject::SetScreenSize(320, 240);
    CGameObject::SetWindowSize(640, 480);
    char szTitle[sizeof text::szTitle];
    for (size_t i = 0; i < sizeof szTitle; ++i)
        szTitle[i] = text::szTitle[i];
    // Without a window and a display no frame may run; the host has said why.
    if (!world.Initialize(hInstance, szTitle)) {
        world.Uninitialize();
        return 1;
    }
    HWND hWnd = CGameObject::m_hWnd;

    CGameObject::AppendObject(new quorvelLibrary::CTaskHead, 0, true);
    CGameObject::AppendObject(new quorvelLibrary::CTaskTail, 0x7fffffff, true);
    CGameObject::AppendObject(new quorvelLibrary::CInput, -1, "input", true);
    CGameObject::AppendObject(new CTitle, 1000, "title", true);
    CGameObject::AppendObject(new CRanking, 2000, "ranking", true);
    ShowWindow(hWnd, nCmdShow);

    MSG msg;
    while (true) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                break;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else {
            world.DoAllTasks();
        }
    }

    world.Uninitialize();
    return int(msg.wParam);
}
