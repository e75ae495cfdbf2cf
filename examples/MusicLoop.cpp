// Music with a loop, and an effect at a pitch: CMusic streams music.ogg and
// loops it from half a second in, F fades it out (and in again), P pauses
// it, and the keys Z to M play a beep up a major scale, each note a copy of
// the sound at a rate of its own, played overlapped so that notes ring on
// together.

#include "quorvelLibrary.h"

#include <cstdio>

using quorvelLibrary::CFont;
using quorvelLibrary::CGameObject;
using quorvelLibrary::CInput;
using quorvelLibrary::CMusic;
using quorvelLibrary::CSound;

namespace {

// The scale's rates for a beep recorded at 44100 a second: a major scale,
// the first note the recording itself, the last an octave up.
const DWORD kNoteRates[] = {44100, 49500, 55563, 58866, 66075, 74167, 83250, 88200};
const BYTE kNoteKeys[] = {DIK_Z, DIK_X, DIK_C, DIK_V, DIK_B, DIK_N, DIK_M, DIK_COMMA};
const int kNotes = sizeof kNoteRates / sizeof kNoteRates[0];

class CJukebox : public CGameObject {
protected:
    void Init() override
    {
        m_pInput = static_cast<CInput*>(FindObject("input"));
        // The loop point is in sample frames of the file: 22050 is half a
        // second at 44100 a second.
        if (m_music.Open("music.ogg")) {
            m_music.SetLoopPoint(22050);
            m_music.Play(true);
        }
        if (m_beep.Load("beep.wav")) {
            for (int i = 0; i < kNotes; ++i) {
                m_notes[i] = m_beep;
                m_notes[i].SetFrequency(kNoteRates[i]);
            }
        }
        m_font.Create(16, RGB(255, 255, 255));
    }

    void Exec() override
    {
        // The music refills its stream each frame.
        m_music.Update();
        if (m_pInput->IsKeyPressed(DIK_F)) {
            // Out to silence, which stops it, or in again from the start.
            if (m_music.IsPlaying()) {
                m_music.FadeTo(-10000, 500);
            } else {
                m_music.SetVolume(-10000);
                m_music.Play(true);
                m_music.FadeTo(0, 500);
            }
        }
        if (m_pInput->IsKeyPressed(DIK_P)) {
            if (m_music.IsPlaying())
                m_music.Pause();
            else
                m_music.Resume();
        }
        for (int i = 0; i < kNotes; ++i) {
            if (m_pInput->IsKeyPressed(kNoteKeys[i])) {
                m_notes[i].PlayOverlapped();
                m_nLastNote = i;
            }
        }
        m_font.DrawUtf8(m_music.IsPlaying() ? "MUSIC: ON  (F FADE, P PAUSE)" : "MUSIC: OFF (F FADE IN)", 4, 4);
        char szNote[48];
        std::snprintf(szNote, sizeof szNote, "Z-M: NOTES  LAST %d", m_nLastNote + 1);
        m_font.DrawUtf8(szNote, 4, 24);
    }

private:
    CInput* m_pInput = nullptr;
    CMusic m_music;
    CSound m_beep;
    CSound m_notes[kNotes];
    CFont m_font;
    int m_nLastNote = -1;
};

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow)
{
    CGameObject world;
    CGameObject::SetScreenMode(false);
    CGameObject::SetScreenSize(320, 240);
    CGameObject::SetWindowSize(640, 480);
    char szTitle[] = "QUORVEL MUSIC LOOP";
    if (!world.Initialize(hInstance, szTitle)) {
        world.Uninitialize();
        return 1;
    }
    CGameObject::AppendObject(new CInput, -1, "input", true);
    CGameObject::AppendObject(new quorvelLibrary::CTaskHead, 0, true);
    CGameObject::AppendObject(new CJukebox, 1000, "jukebox", true);
    CGameObject::AppendObject(new quorvelLibrary::CTaskTail, 0x7fffffff, true);
    ShowWindow(CGameObject::m_hWnd, nCmdShow);
    const int nExit = CGameObject::RunMessageLoop();
    world.Uninitialize();
    return nExit;
}
