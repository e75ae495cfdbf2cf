#include "World.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace test {

bool OpenGameDisplay(const std::string& prefix)
{
    quorvelLibrary::CGameObject::SetScreenMode(false);
    quorvelLibrary::CGameObject::SetScreenSize(320, 240);
    quorvelLibrary::CGameObject::SetWindowSize(640, 480);
    std::string title = prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : title) {
        if (c == '/')
            c = '-';
    }
    if (!Initialize(title.c_str()))
        return false;
    ShowWindow(MainWindow(), SW_SHOWNORMAL);
    HandleMessages();
    return true;
}

HWND CreatePlainWindow(const std::string& name)
{
    WNDCLASSA windowClass;
    std::memset(&windowClass, 0, sizeof windowClass);
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = name.c_str();
    if (RegisterClassA(&windowClass) == 0)
        return nullptr;
    return CreateWindowExA(0, name.c_str(), name.c_str(), WS_CAPTION, 0, 0, 100, 100, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

bool HandleMessages(int* pExitCode)
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            if (pExitCode != nullptr)
                *pExitCode = int(msg.wParam);
            return true;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return false;
}

void RunFrame()
{
    HandleMessages();
    RunPass();
}

void ClearWorld()
{
    using quorvelLibrary::CGameObject;
    quorvelLibrary::CPrioEnum all;
    CGameObject::CreateEnumeration(INT_MIN, INT_MAX, &all);
    // Each removal takes the first entry of its object, which is the one the
    // walk has just passed, so the walk stays valid.
    while (CGameObject* pObject = all.GetNext())
        CGameObject::RemoveObject(pObject);
    CGameObject::ResetItemBox();
}

}  // namespace test
