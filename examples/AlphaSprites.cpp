// Sprites with alpha from a PNG sheet (resources/alpha_sheet.png, four
// 32 x 32 frames drawn by MakeAlphaSheet.py): soft orbs blended over a
// striped sky, a ring that fades in and out with DrawBlended's opacity,
// sparks added with DrawAdditive, which only brighten what they cover, and
// turning sprites: stars spinning at three strengths and one that turns as
// it fades in and out (DrawRotatedBlended), and a large star wheeling
// round as added light (DrawRotatedAdditive), all smoothed.
// Started with "fullscreen" it runs in the 16-bit full-screen mode.

#include "quorvelLibrary.h"

#include <cmath>
#include <cstring>

using quorvelLibrary::CCanvas;
using quorvelLibrary::CGameObject;
using quorvelLibrary::CSprite;
using quorvelLibrary::CSurface;

namespace {

const int kOrb = 0;
const int kRing = 1;
const int kStar = 2;
const int kSpark = 3;

class CAlphaSprites : public CGameObject {
protected:
    void Init() override
    {
        // The sheet is a resource of this program, found by its name.
        m_sheet.Load("SHEET");
        m_sprite.SetSurface(&m_sheet);
        m_sprite.SetSpriteSize(32, 32);
    }

    void Exec() override
    {
        CCanvas screen;
        for (int i = 0; i < 12; ++i)
            screen.FillRect(0, i * 20, 320, i * 20 + 20, RGB(20 + i * 6, 30 + i * 8, 70 + i * 10));
        screen.FillRect(0, 200, 320, 240, RGB(30, 60, 30));

        const double t = m_nFrame / 60.0;
        // Orbs drifting along a wave, each over the one before it.
        m_sprite.SetFrame(kOrb);
        for (int i = 0; i < 6; ++i) {
            const float x = float(30 + i * 52);
            const float y = float(80 + 30 * std::sin(t * 2 + i));
            m_sprite.DrawBlended(x, y, 255);
        }
        // A ring that fades in and out, once every two seconds.
        m_sprite.SetFrame(kRing);
        const BYTE byFade = BYTE(127.5 + 127.5 * std::sin(t * 3.14159265));
        m_sprite.DrawBlended(160, 160, byFade);
        // Stars at three fixed strengths, spinning, the faintest the largest.
        m_sprite.SetFrame(kStar);
        const double dSpin = t * 90.0;
        m_sprite.DrawRotatedBlended(40, 170, dSpin, 1.0, false, 255, true);
        m_sprite.DrawRotatedBlended(80, 170, -dSpin, 1.25, false, 160, true);
        m_sprite.DrawRotatedBlended(120, 170, dSpin * 0.5, 1.5, true, 64, true);
        // A star that turns as it fades, in step with the ring.
        m_sprite.DrawRotatedBlended(280, 40, t * -60.0, 1.5, false, byFade, true);
        // Sparks added onto the sky and beside an orb: light only gets brighter.
        m_sprite.SetFrame(kSpark);
        for (int i = 0; i < 8; ++i) {
            const float x = float(200 + 14 * i + 10 * std::cos(t * 4 + i));
            const float y = float(180 + 12 * std::sin(t * 5 + i * 2));
            m_sprite.DrawAdditive(x, y, 255);
        }
        m_sprite.DrawAdditive(30, 80, 200);
        // A large star wheeling round over the sky as added light.
        m_sprite.SetFrame(kStar);
        m_sprite.DrawRotatedAdditive(205, 40, t * 120.0, 1.75, false, 255, true);
        ++m_nFrame;
    }

private:
    CSurface m_sheet;
    CSprite m_sprite;
    unsigned m_nFrame = 0;
};

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow)
{
    CGameObject world;
    CGameObject::SetScreenMode(lpCmdLine != nullptr && std::strstr(lpCmdLine, "fullscreen") != nullptr);
    CGameObject::SetScreenSize(320, 240);
    CGameObject::SetWindowSize(640, 480);
    char szTitle[] = "QUORVEL ALPHA SPRITES";
    if (!world.Initialize(hInstance, szTitle)) {
        world.Uninitialize();
        return 1;
    }
    CGameObject::AppendObject(new quorvelLibrary::CTaskHead, 0, true);
    CGameObject::AppendObject(new CAlphaSprites, 1000, "sprites", true);
    CGameObject::AppendObject(new quorvelLibrary::CTaskTail, 0x7fffffff, true);
    ShowWindow(CGameObject::m_hWnd, nCmdShow);
    const int nExit = CGameObject::RunMessageLoop();
    world.Uninitialize();
    return nExit;
}
