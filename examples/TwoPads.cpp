// Two players, each with a gamepad: CGamepads keeps each pad in its slot,
// the left stick or the D-pad moves that slot's marker, A makes it larger
// and B smaller. A pad plugged in brings its marker in at the start; one
// unplugged leaves it grey where it stopped until a pad takes the slot.

#include "quorvelLibrary.h"

#include <cstdio>

using quorvelLibrary::CCanvas;
using quorvelLibrary::CFont;
using quorvelLibrary::CGameObject;
using quorvelLibrary::CGamepads;

namespace {

const int kPlayers = 2;
const COLORREF kColours[kPlayers] = {RGB(240, 80, 60), RGB(60, 140, 240)};

class CPadMarkers : public CGameObject {
protected:
    void Init() override
    {
        m_pPads = static_cast<CGamepads*>(FindObject("gamepads"));
        m_font.Create(12, RGB(255, 255, 255));
    }

    void Exec() override
    {
        CCanvas canvas;
        for (int i = 0; i < kPlayers; ++i) {
            SMarker& marker = m_markers[i];
            if (m_pPads->IsPlugged(i)) {
                marker.nX = 80 + 160 * i;
                marker.nY = 120;
                marker.nSize = 8;
            }
            if (m_pPads->IsConnected(i)) {
                // The stick past a third of its travel, or the D-pad's direction bits.
                const unsigned char byPov = m_pPads->GetPovDirection(i);
                const long lX = m_pPads->GetAxis(i, CGamepads::kAxisX);
                const long lY = m_pPads->GetAxis(i, CGamepads::kAxisY);
                if ((lX < -333 || (byPov & 4)) && marker.nX > 10)
                    marker.nX -= 2;
                if ((lX > 333 || (byPov & 8)) && marker.nX < 310)
                    marker.nX += 2;
                if ((lY < -333 || (byPov & 1)) && marker.nY > 30)
                    marker.nY -= 2;
                if ((lY > 333 || (byPov & 2)) && marker.nY < 230)
                    marker.nY += 2;
                if (m_pPads->IsButtonPressed(i, CGamepads::kButtonA) && marker.nSize < 16)
                    marker.nSize += 4;
                if (m_pPads->IsButtonPressed(i, CGamepads::kButtonB) && marker.nSize > 4)
                    marker.nSize -= 4;
            }
            if (marker.nSize > 0) {
                const COLORREF colour = m_pPads->IsConnected(i) ? kColours[i] : RGB(128, 128, 128);
                canvas.FillRect(marker.nX - marker.nSize, marker.nY - marker.nSize, marker.nX + marker.nSize,
                                marker.nY + marker.nSize, colour);
            }
            char szText[64];
            std::snprintf(szText, sizeof szText, "%d: %.40s", i + 1,
                          m_pPads->IsConnected(i) ? m_pPads->GetName(i) : "-");
            m_font.DrawUtf8(szText, 4 + 160 * i, 4);
        }
    }

private:
    struct SMarker {
        int nX = 0;
        int nY = 0;
        int nSize = 0;
    };

    CGamepads* m_pPads = nullptr;
    CFont m_font;
    SMarker m_markers[kPlayers];
};

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow)
{
    CGameObject world;
    CGameObject::SetScreenMode(false);
    CGameObject::SetScreenSize(320, 240);
    CGameObject::SetWindowSize(640, 480);
    char szTitle[] = "QUORVEL TWO PADS";
    if (!world.Initialize(hInstance, szTitle)) {
        world.Uninitialize();
        return 1;
    }
    CGameObject::AppendObject(new CGamepads, -1, "gamepads", true);
    CGameObject::AppendObject(new quorvelLibrary::CTaskHead, 0, true);
    CGameObject::AppendObject(new CPadMarkers, 1000, "markers", true);
    CGameObject::AppendObject(new quorvelLibrary::CTaskTail, 0x7fffffff, true);
    ShowWindow(CGameObject::m_hWnd, nCmdShow);
    const int nExit = CGameObject::RunMessageLoop();
    world.Uninitialize();
    return nExit;
}
