// A ship moved by the arrow keys collects stars, and a score counts them: the
// keyboard through CInput, a picture in a CSurface, two CSprites cut from it,
// and text drawn with a CFont.

#include "quorvelLibrary.h"

#include <cstdio>

using quorvelLibrary::CFont;
using quorvelLibrary::CGameObject;
using quorvelLibrary::CInput;
using quorvelLibrary::CSprite;
using quorvelLibrary::CSurface;

namespace {

// Where the star appears, one place after another.
const float kStars[][2] = {{120, 120}, {250, 60}, {70, 190}, {260, 200}};

class CStarGame : public CGameObject {
protected:
    void Init() override
    {
        // The poller was appended first, so it is listed by now.
        m_pInput = static_cast<CInput*>(FindObject("input"));
        // "SPRITES" is a resource of the program: two 16 x 16 pictures side
        // by side, on magenta, the colour of the top-left pixel, which keyed
        // draws leave out.
        m_sheet.Load("SPRITES");
        m_ship.SetSurface(&m_sheet);
        m_ship.SetSpriteSize(16, 16);
        m_ship.SetFrame(0);
        m_star.SetSurface(&m_sheet);
        m_star.SetSpriteSize(16, 16);
        m_star.SetFrame(1);
        m_font.Create(16, RGB(255, 255, 255));
    }

    void Exec() override
    {
        // Two pixels a frame; positions are the sprites' centres.
        if (m_pInput->IsKeyDown(DIK_LEFT) && m_fX > 8)
            m_fX -= 2;
        if (m_pInput->IsKeyDown(DIK_RIGHT) && m_fX < 312)
            m_fX += 2;
        if (m_pInput->IsKeyDown(DIK_UP) && m_fY > 8)
            m_fY -= 2;
        if (m_pInput->IsKeyDown(DIK_DOWN) && m_fY < 232)
            m_fY += 2;

        const float* pStar = kStars[m_nScore % 4];
        const float fDx = m_fX - pStar[0], fDy = m_fY - pStar[1];
        if (fDx * fDx + fDy * fDy < 12 * 12) {
            ++m_nScore;
            pStar = kStars[m_nScore % 4];
        }

        // Later draws cover earlier ones: the star, the ship, then the text.
        m_star.Draw(pStar[0], pStar[1], true);
        m_ship.Draw(m_fX, m_fY, true);
        char szScore[32];
        std::snprintf(szScore, sizeof szScore, "SCORE %d", m_nScore);
        m_font.DrawUtf8(szScore, 4, 4);
    }

private:
    CInput* m_pInput = nullptr;
    CSurface m_sheet;
    CSprite m_ship;
    CSprite m_star;
    CFont m_font;
    float m_fX = 40;
    float m_fY = 120;
    int m_nScore = 0;
};

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow)
{
    CGameObject world;
    CGameObject::SetScreenMode(false);
    CGameObject::SetScreenSize(320, 240);
    CGameObject::SetWindowSize(640, 480);
    char szTitle[] = "QUORVEL SPRITE KEYS";
    if (!world.Initialize(hInstance, szTitle)) {
        world.Uninitialize();
        return 1;
    }
    // The list owns all four (auto-delete) and deletes them at Uninitialize.
    CGameObject::AppendObject(new CInput, -1, "input", true);
    CGameObject::AppendObject(new quorvelLibrary::CTaskHead, 0, true);
    CGameObject::AppendObject(new CStarGame, 1000, "game", true);
    CGameObject::AppendObject(new quorvelLibrary::CTaskTail, 0x7fffffff, true);
    ShowWindow(CGameObject::m_hWnd, nCmdShow);
    const int nExit = CGameObject::RunMessageLoop();
    world.Uninitialize();
    return nExit;
}
