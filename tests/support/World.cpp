#include "World.h"

#include <climits>

namespace test {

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
