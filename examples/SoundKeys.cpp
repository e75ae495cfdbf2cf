// A sound effect on a key: SPACE plays a beep from a WAV file with CSound,
// and the screen counts the beeps and flashes a star for a moment.

#include "quorvelLibrary.h"

#include <cstdio>

using quorvelLibrary::CFont;
using quorvelLibrary::CGameObject;
using quorvelLibrary::CInput;
using quorvelLibrary::CSound;
using quorvelLibrary::CSprite;
using quorvelLibrary::CSurface;

namespace {

class CBeeper : public CGameObject {
protected:
    void Init() override
    {
        m_pInput = static_cast<CInput*>(FindObject("input"));
        // A file, read from the working directory; Load says whether it worked.
        m_bLoaded = m_beep.Load("beep.wav");
        m_sheet.Load("SPRITES");
        m_star.SetSurface(&m_sheet);
        m_star.SetSpriteSize(16, 16);
        m_star.SetFrame(1);
        m_font.Create(16, RGB(255, 255, 255));
    }

    void Exec() override
    {
        // Pressed is true in the one frame the key goes down; Play restarts
        // a beep that is still playing.
        if (m_pInput->IsKeyPressed(DIK_SPACE)) {
            m_beep.Play();
            ++m_nBeeps;
            m_nFlash = 10;
        }
        if (m_nFlash > 0) {
            // A scaled picture grows right and down from its unscaled corner:
            // 16 pixels less each way centre the 48 pixels on 160,140.
            m_star.Draw(160 - 16, 140 - 16, 3.0, true);
            --m_nFlash;
        }
        m_font.DrawUtf8(m_bLoaded ? "SPACE: BEEP" : "beep.wav did not load", 4, 4);
        char szCount[32];
        std::snprintf(szCount, sizeof szCount, "BEEPS %d", m_nBeeps);
        m_font.DrawUtf8(szCount, 4, 24);
    }

private:
    CInput* m_pInput = nullptr;
    CSound m_beep;
    bool m_bLoaded = false;
    CSurface m_sheet;
    CSprite m_star;
    CFont m_font;
    int m_nBeeps = 0;
    int m_nFlash = 0;
};

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow)
{
    CGameObject world;
    CGameObject::SetScreenMode(false);
    CGameObject::SetScreenSize(320, 240);
    CGameObject::SetWindowSize(640, 480);
    char szTitle[] = "QUORVEL SOUND KEYS";
    if (!world.Initialize(hInstance, szTitle)) {
        world.Uninitialize();
        return 1;
    }
    CGameObject::AppendObject(new CInput, -1, "input", true);
    CGameObject::AppendObject(new quorvelLibrary::CTaskHead, 0, true);
    CGameObject::AppendObject(new CBeeper, 1000, "beeper", true);
    CGameObject::AppendObject(new quorvelLibrary::CTaskTail, 0x7fffffff, true);
    ShowWindow(CGameObject::m_hWnd, nCmdShow);
    const int nExit = CGameObject::RunMessageLoop();
    world.Uninitialize();
    return nExit;
}
