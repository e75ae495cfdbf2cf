// Sprites turned and scaled about their centres with CSprite::DrawRotated: a
// ring of ships circling and facing the way they fly, a gem that spins and
// breathes, and the same gem large and smoothed beside one large and not, to
// show what smoothing does. Everything moves with the frame count, so each
// frame's picture is always the same. Started with "fullscreen" it runs in
// the 16-bit full-screen mode; with "still 60" it holds the picture of frame
// 60, for a screenshot to be compared with.

#include "quorvelLibrary.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

using quorvelLibrary::CCanvas;
using quorvelLibrary::CGameObject;
using quorvelLibrary::CSprite;
using quorvelLibrary::CSurface;

namespace {

class CRotatingSprites : public CGameObject {
public:
    // From frame nFirst on; held there when bStill.
    CRotatingSprites(unsigned nFirst, bool bStill) : m_nFrame(nFirst), m_bStill(bStill) {}

protected:
    void Init() override
    {
        // "SPRITES" is a resource of the program: a ship pointing right and a
        // gem, 16 x 16 each on a magenta key.
        m_sheet.Load("SPRITES");
        m_ship.SetSurface(&m_sheet);
        m_ship.SetSpriteSize(16, 16);
        m_ship.SetFrame(0);
        m_gem.SetSurface(&m_sheet);
        m_gem.SetSpriteSize(16, 16);
        m_gem.SetFrame(1);
    }

    void Exec() override
    {
        CCanvas screen;
        screen.FillRect(0, 0, 320, 240, RGB(16, 20, 36));
        screen.DrawCircle(110, 120, 70, RGB(40, 50, 90));

        // Six ships on a circle, each turned to fly along it, clockwise.
        const double dPi = 3.14159265358979323846;
        for (int i = 0; i < 6; ++i) {
            const double dDegrees = double(m_nFrame) * 2.0 + i * 60.0;
            const double dRadians = dDegrees * dPi / 180.0;
            const float x = float(110 + 70 * std::cos(dRadians));
            const float y = float(120 + 70 * std::sin(dRadians));
            m_ship.DrawRotated(x, y, dDegrees + 90.0, 1.0, false, true);
        }

        // In the middle a gem spins and grows and shrinks.
        const double dBreath = 1.5 + std::sin(double(m_nFrame) * 0.08);
        m_gem.DrawRotated(110, 120, double(m_nFrame) * -3.0, dBreath, false, true);

        // On the right the same turn four times as large, nearest above, smoothed below.
        const double dSlow = double(m_nFrame) * 1.5;
        m_gem.DrawRotated(260, 62, dSlow, 4.0, false, true);
        m_gem.DrawRotated(260, 178, dSlow, 4.0, false, true, true);
        if (!m_bStill)
            ++m_nFrame;
    }

private:
    CSurface m_sheet;
    CSprite m_ship;
    CSprite m_gem;
    unsigned m_nFrame;
    bool m_bStill;
};

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow)
{
    CGameObject world;
    CGameObject::SetScreenMode(lpCmdLine != nullptr && std::strstr(lpCmdLine, "fullscreen") != nullptr);
    CGameObject::SetScreenSize(320, 240);
    CGameObject::SetWindowSize(640, 480);
    char szTitle[] = "QUORVEL ROTATING SPRITES";
    if (!world.Initialize(hInstance, szTitle)) {
        world.Uninitialize();
        return 1;
    }
    CGameObject::AppendObject(new quorvelLibrary::CTaskHead, 0, true);
    // The first frame shown is frame 1, as a script counts frames.
    const char* szStill = lpCmdLine != nullptr ? std::strstr(lpCmdLine, "still ") : nullptr;
    const int nStill = szStill != nullptr ? std::atoi(szStill + 6) : 0;
    const bool bStill = nStill > 0;
    CGameObject::AppendObject(new CRotatingSprites(bStill ? unsigned(nStill - 1) : 0u, bStill), 1000, "sprites", true);
    CGameObject::AppendObject(new quorvelLibrary::CTaskTail, 0x7fffffff, true);
    ShowWindow(CGameObject::m_hWnd, nCmdShow);
    const int nExit = CGameObject::RunMessageLoop();
    world.Uninitialize();
    return nExit;
}
