// Painting with the mouse: CMouse gives the virtual-screen pixel under the
// pointer, which stays right however large the window is shown, and its
// buttons and wheel; CCanvas paints. The left button paints, the right one
// takes the next colour, the wheel makes the brush larger or smaller and the
// middle button clears the picture. The system's pointer is hidden over the
// window: the program draws its own, a ring the size of the brush.

#include "quorvelLibrary.h"

#include <cstdlib>
#include <vector>

using quorvelLibrary::CCanvas;
using quorvelLibrary::CGameObject;
using quorvelLibrary::CMouse;

namespace {

const COLORREF kColours[] = {RGB(240, 240, 240), RGB(230, 60, 60), RGB(60, 200, 90), RGB(70, 110, 240),
                             RGB(240, 200, 40)};
const int kColourCount = int(sizeof kColours / sizeof kColours[0]);
// The painting is kept as its dots, drawn again every frame, up to this many.
const size_t kMostDots = 20000;
const int kPaletteHeight = 16;

class CPainting : public CGameObject {
protected:
    void Init() override
    {
        m_pMouse = static_cast<CMouse*>(FindObject("mouse"));
        if (m_pMouse != nullptr)
            m_pMouse->ShowCursor(false);
    }

    void Exec() override
    {
        if (m_pMouse == nullptr)
            return;
        const POINT pointer = m_pMouse->GetPosition();
        if (m_pMouse->IsButtonPressed(1))
            m_nColour = (m_nColour + 1) % kColourCount;
        if (m_pMouse->IsButtonPressed(2))
            m_dots.clear();
        m_nRadius += m_pMouse->GetWheel();
        m_nRadius = m_nRadius < 1 ? 1 : (m_nRadius > 12 ? 12 : m_nRadius);
        // A stroke is dots along the way the pointer went since the last
        // frame, so that a fast stroke is a line and not a trail of dots.
        if (m_pMouse->IsButtonDown(0) || m_pMouse->IsButtonPressed(0)) {
            const POINT from = m_pMouse->IsButtonPressed(0) ? pointer : m_last;
            const int nSteps = std::abs(pointer.x - from.x) > std::abs(pointer.y - from.y)
                                   ? std::abs(pointer.x - from.x)
                                   : std::abs(pointer.y - from.y);
            for (int i = 0; i <= nSteps && m_dots.size() < kMostDots; ++i) {
                const int x = nSteps == 0 ? pointer.x : from.x + (pointer.x - from.x) * i / nSteps;
                const int y = nSteps == 0 ? pointer.y : from.y + (pointer.y - from.y) * i / nSteps;
                m_dots.push_back(SDot{x, y, m_nRadius, kColours[m_nColour]});
            }
        }
        m_last = pointer;

        CCanvas screen;
        screen.FillRect(0, 0, 320, 240, RGB(16, 16, 32));
        for (const SDot& dot : m_dots)
            screen.FillCircle(dot.x, dot.y, dot.nRadius, dot.colour);
        // The palette: every colour, the brush's one framed, and its size.
        screen.FillRect(0, 0, 320, kPaletteHeight, RGB(40, 40, 60));
        for (int i = 0; i < kColourCount; ++i) {
            screen.FillRect(4 + i * 20, 3, 18 + i * 20, 13, kColours[i]);
            if (i == m_nColour)
                screen.DrawRect(2 + i * 20, 1, 20 + i * 20, 15, RGB(255, 255, 255));
        }
        screen.FillCircle(300, 8, m_nRadius < 7 ? m_nRadius : 7, kColours[m_nColour]);
        screen.DrawCircle(pointer.x, pointer.y, m_nRadius + 1, RGB(255, 255, 255));
        screen.DrawPoint(pointer.x, pointer.y, RGB(255, 255, 255));
    }

private:
    struct SDot {
        int x;
        int y;
        int nRadius;
        COLORREF colour;
    };

    CMouse* m_pMouse = nullptr;
    std::vector<SDot> m_dots;
    POINT m_last = {0, 0};
    int m_nColour = 0;
    int m_nRadius = 3;
};

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow)
{
    CGameObject world;
    CGameObject::SetScreenMode(false);
    CGameObject::SetScreenSize(320, 240);
    CGameObject::SetWindowSize(640, 480);
    char szTitle[] = "QUORVEL MOUSE PAINT";
    if (!world.Initialize(hInstance, szTitle)) {
        world.Uninitialize();
        return 1;
    }
    CGameObject::AppendObject(new CMouse, -1, "mouse", true);
    CGameObject::AppendObject(new quorvelLibrary::CTaskHead, 0, true);
    CGameObject::AppendObject(new CPainting, 1000, "painting", true);
    CGameObject::AppendObject(new quorvelLibrary::CTaskTail, 0x7fffffff, true);
    ShowWindow(CGameObject::m_hWnd, nCmdShow);
    const int nExit = CGameObject::RunMessageLoop();
    world.Uninitialize();
    return nExit;
}
