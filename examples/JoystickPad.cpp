// A ship steered by a joystick: CInput's stick directions move it, and
// button 0 drops a star where it is. Without a joystick, the stick reads 0
// and no button is ever down.

#include "quorvelLibrary.h"

#include <cstdio>

using quorvelLibrary::CFont;
using quorvelLibrary::CGameObject;
using quorvelLibrary::CInput;
using quorvelLibrary::CSprite;
using quorvelLibrary::CSurface;

namespace {

class CPadShip : public CGameObject {
protected:
    void Init() override
    {
        m_pInput = static_cast<CInput*>(FindObject("input"));
        m_sheet.Load("SPRITES");
        m_ship.SetSurface(&m_sheet);
        m_ship.SetSpriteSize(16, 16);
        m_ship.SetFrame(0);
        m_star.SetSurface(&m_sheet);
        m_star.SetSpriteSize(16, 16);
        m_star.SetFrame(1);
        m_font.Create(16, RGB(255, 255, 0));
    }

    void Exec() override
    {
        // The stick as direction bits: 1 up, 2 down, 4 left, 8 right.
        const unsigned char byStick = m_pInput->GetPovPosition();
        if ((byStick & 1) && m_fY > 8)
            m_fY -= 2;
        if ((byStick & 2) && m_fY < 232)
            m_fY += 2;
        if ((byStick & 4) && m_fX > 8)
            m_fX -= 2;
        if ((byStick & 8) && m_fX < 312)
            m_fX += 2;
        // A press is one frame's news; a held button drops one star only.
        if (m_pInput->IsButtonPressed(0) && m_nStars < 8) {
            m_fStars[m_nStars][0] = m_fX;
            m_fStars[m_nStars][1] = m_fY;
            ++m_nStars;
        }

        for (int i = 0; i < m_nStars; ++i)
            m_star.Draw(m_fStars[i][0], m_fStars[i][1], true);
        m_ship.Draw(m_fX, m_fY, true);
        char szText[48];
        std::snprintf(szText, sizeof szText, "STICK %d  STARS %d", byStick, m_nStars);
        m_font.DrawUtf8(szText, 4, 4);
    }

private:
    CInput* m_pInput = nullptr;
    CSurface m_sheet;
    CSprite m_ship;
    CSprite m_star;
    CFont m_font;
    float m_fX = 160;
    float m_fY = 120;
    float m_fStars[8][2] = {};
    int m_nStars = 0;
};

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow)
{
    CGameObject world;
    CGameObject::SetScreenMode(false);
    CGameObject::SetScreenSize(320, 240);
    CGameObject::SetWindowSize(640, 480);
    char szTitle[] = "QUORVEL JOYSTICK PAD";
    if (!world.Initialize(hInstance, szTitle)) {
        world.Uninitialize();
        return 1;
    }
    // The poller looks for joysticks once, in its Init: plug one in first.
    CGameObject::AppendObject(new CInput, -1, "input", true);
    CGameObject::AppendObject(new quorvelLibrary::CTaskHead, 0, true);
    CGameObject::AppendObject(new CPadShip, 1000, "ship", true);
    CGameObject::AppendObject(new quorvelLibrary::CTaskTail, 0x7fffffff, true);
    ShowWindow(CGameObject::m_hWnd, nCmdShow);
    const int nExit = CGameObject::RunMessageLoop();
    world.Uninitialize();
    return nExit;
}
