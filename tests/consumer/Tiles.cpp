// A game of its own, built against an installed framework: a tile from its
// resources laid in a row, one tile that the right arrow moves, and a line
// of UTF-8 text.

#include "quorvelLibrary.h"

using quorvelLibrary::CFont;
using quorvelLibrary::CGameObject;
using quorvelLibrary::CInput;
using quorvelLibrary::CSprite;
using quorvelLibrary::CSurface;

namespace {

class CTiles : public CGameObject {
protected:
    void Init() override
    {
        m_pInput = static_cast<CInput*>(FindObject("input"));
        m_surface.Load("TILE");
        m_tile.SetSurface(&m_surface);
        // Positions name the tile's top-left corner.
        m_tile.SetCenterPosition(0x01 | 0x08);
        m_font.Create(16, RGB(0, 255, 255));
    }

    void Exec() override
    {
        if (m_pInput->IsKeyDown(DIK_RIGHT))
            m_fX += 4;
        for (int i = 0; i < 5; ++i)
            m_tile.Draw(float(40 + 32 * i), 40, true);
        m_tile.Draw(m_fX, 120, true);
        m_font.DrawUtf8("installed, café", 40, 180);
    }

private:
    CInput* m_pInput = nullptr;
    CSurface m_surface;
    CSprite m_tile;
    CFont m_font;
    float m_fX = 40;
};

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow)
{
    CGameObject world;
    CGameObject::SetScreenMode(false);
    CGameObject::SetScreenSize(320, 240);
    CGameObject::SetWindowSize(640, 480);
    char szTitle[] = "TILES";
    if (!world.Initialize(hInstance, szTitle)) {
        world.Uninitialize();
        return 1;
    }
    CGameObject::AppendObject(new CInput, -1, "input", true);
    CGameObject::AppendObject(new quorvelLibrary::CTaskHead, 0, true);
    CGameObject::AppendObject(new CTiles, 1000, "tiles", true);
    CGameObject::AppendObject(new quorvelLibrary::CTaskTail, 0x7fffffff, true);
    ShowWindow(CGameObject::m_hWnd, nCmdShow);
    const int nExit = CGameObject::RunMessageLoop();
    world.Uninitialize();
    return nExit;
}
