// A game of its own, built against an installed framework: a tile from its
// resources laid in a row, one tile that the right arrow moves, and a line
// of UTF-8 text. Given a number of frames on its command line, it says what
// it loaded after that many frames and closes its window, for runs that have
// no script to close it (under Wine).

#include "quorvelLibrary.h"

#include <cstdio>
#include <cstdlib>

using quorvelLibrary::CFont;
using quorvelLibrary::CGameObject;
using quorvelLibrary::CInput;
using quorvelLibrary::CSprite;
using quorvelLibrary::CSurface;

namespace {

class CTiles : public CGameObject {
public:
    CTiles(int nFrames, HWND hWnd) : m_nFrames(nFrames), m_hWindow(hWnd) {}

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
        if (m_nFrames > 0 && ++m_nShown == m_nFrames) {
            int nWidth = 0, nHeight = 0;
            m_surface.GetSurfaceSize(&nWidth, &nHeight);
            std::printf("tiles: a %dx%d tile, %d frames\n", nWidth, nHeight, m_nShown);
            std::fflush(stdout);
            PostMessageA(m_hWindow, WM_CLOSE, 0, 0);
        }
    }

private:
    CInput* m_pInput = nullptr;
    CSurface m_surface;
    CSprite m_tile;
    CFont m_font;
    float m_fX = 40;
    int m_nFrames;
    HWND m_hWindow;
    int m_nShown = 0;
};

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow)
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
    CGameObject::AppendObject(new CTiles(std::atoi(lpCmdLine), CGameObject::m_hWnd), 1000, "tiles", true);
    CGameObject::AppendObject(new quorvelLibrary::CTaskTail, 0x7fffffff, true);
    ShowWindow(CGameObject::m_hWnd, nCmdShow);
    const int nExit = CGameObject::RunMessageLoop();
    world.Uninitialize();
    return nExit;
}
