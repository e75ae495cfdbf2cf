#include "quorvelLibrary.h"

#include <cstring>

namespace quorvelLibrary {

void CTaskHead::Init() {}

void CTaskHead::Exec() {}

void CTaskTail::Init() {}

void CTaskTail::Exec()
{
    Update();
    fps.Wait();
}

void CTaskTail::Update()
{
    RECT rcSource = GetScreenSize();
    RECT rcTarget = GetWindowSize();
    RECT* pTarget = nullptr;
    if (!isFullScreen()) {
        POINT origin = {0, 0};
        ClientToScreen(GetHWnd(), &origin);
        rcTarget.left += origin.x;
        rcTarget.top += origin.y;
        rcTarget.right += origin.x;
        rcTarget.bottom += origin.y;
        pTarget = &rcTarget;
    }

    DDBLTFX effects;
    std::memset(&effects, 0, sizeof effects);
    effects.dwSize = sizeof effects;
    effects.dwDDFX = DDBLTFX_NOTEARING;
    if (m_pPS->Blt(pTarget, m_pBB, &rcSource, DDBLT_WAIT | DDBLT_DDFX, &effects) == DDERR_SURFACELOST)
        m_pDD->RestoreAllSurfaces();

    DDBLTFX fill;
    std::memset(&fill, 0, sizeof fill);
    fill.dwSize = sizeof fill;
    fill.dwFillColor = 0;
    m_pBB->Blt(nullptr, nullptr, nullptr, DDBLT_WAIT | DDBLT_COLORFILL, &fill);
}

}  // namespace quorvelLibrary
