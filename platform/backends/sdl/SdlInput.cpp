// The SDL backend's input: the keyboard's state from SDL's key events, and
// the joysticks read when DirectInput asks.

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
static_assert(SDL_HAT_UP == SJoystickReading::kHatUp && SDL_HAT_RIGHT == SJoystickReading::kHatRight &&
                  SDL_HAT_DOWN == SJoystickReading::kHatDown && SDL_HAT_LEFT == SJoystickReading::kHatLeft,
              "SDL's hat directions are the backend's");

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

bool CSdlBackend::StartJoysticks()
{
    if (m_joystickState == kClosed) {
        // The host decides itself whether the window's joystick input counts,
        // by the focus that DirectInput's cooperative level asks for.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0) {
            // The states are read when DirectInput asks for them; queued
            // joystick events would only pile up.
            SDL_JoystickEventState(SDL_IGNORE);
            m_joystickState = kOpen;
        } else {
            m_joystickState = kUnavailable;
        }
    }
    return m_joystickState == kOpen;
}

void CSdlBackend::ListJoysticks(std::vector<SJoystickInfo>& joysticks)
{
    if (!StartJoysticks())
        return;
    // An update notices the joysticks plugged in or out since the last one.
    SDL_JoystickUpdate();
    const int nCount = SDL_NumJoysticks();
    for (int i = 0; i < nCount; ++i) {
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        if (id < 0)
            continue;
        SJoystickInfo info = {};
        info.m_nId = uint32_t(id);
        const char* szName = SDL_JoystickNameForIndex(i);
        info.m_name = szName != nullptr ? szName : "Joystick";
        const SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(i);
        static_assert(sizeof guid.data == sizeof info.m_product, "a product is 16 bytes");
        std::memcpy(info.m_product, guid.data, sizeof info.m_product);
        // The controls are known once it is open; an open that fails lists none.
        auto it = m_joysticks.find(info.m_nId);
        SDL_Joystick* pJoystick = it != m_joysticks.end() ? it->second.m_pJoystick : SDL_JoystickOpen(i);
        if (pJoystick != nullptr) {
            info.m_nAxes = std::min(SDL_JoystickNumAxes(pJoystick), int(SJoystickReading::kAxes));
            info.m_nButtons = std::min(SDL_JoystickNumButtons(pJoystick), int(SJoystickReading::kButtons));
            info.m_nHats = std::min(SDL_JoystickNumHats(pJoystick), int(SJoystickReading::kHats));
            if (it == m_joysticks.end())
                SDL_JoystickClose(pJoystick);
        }
        joysticks.push_back(info);
    }
}

bool CSdlBackend::OpenJoystick(uint32_t nId)
{
    if (!StartJoysticks())
        return false;
    auto it = m_joysticks.find(nId);
    if (it != m_joysticks.end()) {
        ++it->second.m_nOpens;
        return true;
    }
    const int nCount = SDL_NumJoysticks();
    for (int i = 0; i < nCount; ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) != SDL_JoystickID(nId))
            continue;
        SDL_Joystick* pJoystick = SDL_JoystickOpen(i);
        if (pJoystick == nullptr)
            return false;
        m_joysticks[nId] = SOpenJoystick{pJoystick, 1};
        return true;
    }
    return false;
}

void CSdlBackend::CloseJoystick(uint32_t nId)
{
    auto it = m_joysticks.find(nId);
    if (it == m_joysticks.end())
        return;
    if (--it->second.m_nOpens == 0) {
        SDL_JoystickClose(it->second.m_pJoystick);
        m_joysticks.erase(it);
    }
}

bool CSdlBackend::ReadJoystick(uint32_t nId, SJoystickReading& reading)
{
    auto it = m_joysticks.find(nId);
    if (it == m_joysticks.end())
        return false;
    SDL_Joystick* pJoystick = it->second.m_pJoystick;
    SDL_JoystickUpdate();
    if (!SDL_JoystickGetAttached(pJoystick))
        return false;
    reading = SJoystickReading{};
    const int nAxes = std::min(SDL_JoystickNumAxes(pJoystick), int(SJoystickReading::kAxes));
    for (int i = 0; i < nAxes; ++i)
        reading.m_axes[i] = SDL_JoystickGetAxis(pJoystick, i);
    const int nButtons = std::min(SDL_JoystickNumButtons(pJoystick), int(SJoystickReading::kButtons));
    for (int i = 0; i < nButtons; ++i)
        reading.m_buttons[i] = SDL_JoystickGetButton(pJoystick, i) != 0 ? 0x80 : 0x00;
    const int nHats = std::min(SDL_JoystickNumHats(pJoystick), int(SJoystickReading::kHats));
    for (int i = 0; i < nHats; ++i)
        reading.m_hats[i] = SDL_JoystickGetHat(pJoystick, i);
    return true;
}

}  // namespace host
