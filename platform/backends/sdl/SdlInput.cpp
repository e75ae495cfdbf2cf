// The SDL backend's keyboard: its state from SDL's key events. The
// joysticks are SdlGamepads.cpp's.

#include "SdlBackend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

namespace host {

namespace {

// The backend's key codes are SDL's scan codes.
static_assert(int(SDL_SCANCODE_A) == int(kKeyA) && int(SDL_SCANCODE_0) == int(kKey0) &&
                  int(SDL_SCANCODE_F12) == int(kKeyF12) && int(SDL_SCANCODE_KP_0) == int(kKeyPad0) &&
                  int(SDL_SCANCODE_F15) == int(kKeyF15) && int(SDL_SCANCODE_MUTE) == int(kKeyMute) &&
                  int(SDL_SCANCODE_INTERNATIONAL5) == int(kKeyInternational5) &&
                  int(SDL_SCANCODE_SYSREQ) == int(kKeySysReq) && int(SDL_SCANCODE_RGUI) == int(kKeyRightGui) &&
                  int(SDL_SCANCODE_AUDIONEXT) == int(kKeyNextTrack) &&
                  int(SDL_SCANCODE_MEDIASELECT) == int(kKeyMediaSelect) && int(SDL_SCANCODE_MAIL) == int(kKeyMail) &&
                  int(SDL_SCANCODE_AC_BOOKMARKS) == int(kKeyBrowserFavorites) &&
                  int(SDL_SCANCODE_SLEEP) == int(kKeySleep) && int(SDL_NUM_SCANCODES) == int(kKeyCodeCount),
              "SDL's scan codes are the backend's key codes");

}  // namespace

void CSdlBackend::ApplyKeyEvent(const SDL_KeyboardEvent& event)
{
    // The state follows the events in their order, so a key pressed and let
    // go between two reads is up at the second, like a keyboard's own state.
    const int nCode = int(event.keysym.scancode);
    if (nCode <= 0 || nCode >= kKeyCodeCount)
        return;
    // Alt+Enter and F11 are the host's, to switch full screen: the program
    // sees neither their press nor their release.
    const bool bPressed = event.state == SDL_PRESSED;
    const bool bEnter = event.keysym.scancode == SDL_SCANCODE_RETURN || event.keysym.scancode == SDL_SCANCODE_KP_ENTER;
    if (bPressed && m_keys[nCode] == 0 &&
        (event.keysym.scancode == SDL_SCANCODE_F11 || (bEnter && (event.keysym.mod & KMOD_ALT) != 0))) {
        if (event.repeat == 0 && !m_hostKeys[nCode])
            m_pendingToggles.push_back(event.windowID);
        m_hostKeys[nCode] = true;
        return;
    }
    if (m_hostKeys[nCode]) {
        if (!bPressed)
            m_hostKeys[nCode] = false;
        return;
    }
    m_keys[nCode] = bPressed ? 0x80 : 0x00;
}

void CSdlBackend::ReadKeyboard(uint8_t* pKeys)
{
    if (m_state == kOpen) {
        // Only the key events are taken here; the window events wait in
        // SDL's queue for the window manager.
        SDL_PumpEvents();
        SDL_Event events[32];
        int nEvents;
        while ((nEvents = SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYUP)) > 0) {
            for (int i = 0; i < nEvents; ++i)
                ApplyKeyEvent(events[i].key);
        }
    }
    std::memcpy(pKeys, m_keys, sizeof m_keys);
}

}  // namespace host
