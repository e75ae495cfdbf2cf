// The SDL backend's joysticks, read when DirectInput asks: a game controller
// whose make SDL's controller database knows in the standard layout, any
// other joystick as its raw axes, buttons and hats, each cut to what a
// reading holds.

#include "SdlBackend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

namespace host {

namespace {

static_assert(SDL_HAT_UP == SJoystickReading::kHatUp && SDL_HAT_RIGHT == SJoystickReading::kHatRight &&
                  SDL_HAT_DOWN == SJoystickReading::kHatDown && SDL_HAT_LEFT == SJoystickReading::kHatLeft,
              "SDL's hat directions are the backend's");

// The standard layout's axes, in the order of SStandardPad's.
const SDL_GameControllerAxis kStandardAxes[SStandardPad::kAxes] = {
    SDL_CONTROLLER_AXIS_LEFTX,  SDL_CONTROLLER_AXIS_LEFTY,  SDL_CONTROLLER_AXIS_TRIGGERLEFT,
    SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY, SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
};

const SDL_GameControllerButton kStandardButtons[SStandardPad::kButtons] = {
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_GUIDE,
};

static_assert(SStandardPad::kAxes <= SJoystickReading::kAxes && SStandardPad::kButtons <= SJoystickReading::kButtons,
              "the standard layout fits a reading");

bool IsTrigger(SDL_GameControllerAxis axis)
{
    return axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
}

void ReadController(SDL_GameController* pController, SJoystickReading& reading)
{
    for (int i = 0; i < SStandardPad::kAxes; ++i) {
        const int32_t nValue = SDL_GameControllerGetAxis(pController, kStandardAxes[i]);
        // SDL's triggers run from 0 at rest to 32767; a reading's axes over
        // the whole range, so that a trigger pressed fully reaches the top.
        if (IsTrigger(kStandardAxes[i]))
            reading.m_axes[i] = std::max(nValue, 0) * 65535 / 32767 - 32768;
        else
            reading.m_axes[i] = nValue;
    }
    for (int i = 0; i < SStandardPad::kButtons; ++i)
        reading.m_buttons[i] = SDL_GameControllerGetButton(pController, kStandardButtons[i]) != 0 ? 0x80 : 0x00;
    uint8_t nHat = 0;
    if (SDL_GameControllerGetButton(pController, SDL_CONTROLLER_BUTTON_DPAD_UP) != 0)
        nHat |= SJoystickReading::kHatUp;
    if (SDL_GameControllerGetButton(pController, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) != 0)
        nHat |= SJoystickReading::kHatRight;
    if (SDL_GameControllerGetButton(pController, SDL_CONTROLLER_BUTTON_DPAD_DOWN) != 0)
        nHat |= SJoystickReading::kHatDown;
    if (SDL_GameControllerGetButton(pController, SDL_CONTROLLER_BUTTON_DPAD_LEFT) != 0)
        nHat |= SJoystickReading::kHatLeft;
    reading.m_hats[0] = nHat;
}

void ReadRaw(SDL_Joystick* pJoystick, SJoystickReading& reading)
{
    const int nAxes = std::min(SDL_JoystickNumAxes(pJoystick), int(SJoystickReading::kAxes));
    for (int i = 0; i < nAxes; ++i)
        reading.m_axes[i] = SDL_JoystickGetAxis(pJoystick, i);
    const int nButtons = std::min(SDL_JoystickNumButtons(pJoystick), int(SJoystickReading::kButtons));
    for (int i = 0; i < nButtons; ++i)
        reading.m_buttons[i] = SDL_JoystickGetButton(pJoystick, i) != 0 ? 0x80 : 0x00;
    const int nHats = std::min(SDL_JoystickNumHats(pJoystick), int(SJoystickReading::kHats));
    for (int i = 0; i < nHats; ++i)
        reading.m_hats[i] = SDL_JoystickGetHat(pJoystick, i);
}

void DescribeControls(SDL_Joystick* pJoystick, SJoystickInfo& info)
{
    if (info.m_bStandard) {
        info.m_nAxes = SStandardPad::kAxes;
        info.m_nButtons = SStandardPad::kButtons;
        info.m_nHats = 1;
        return;
    }
    // SDL answers -1 for a joystick it cannot read; that has none.
    info.m_nAxes = std::clamp(SDL_JoystickNumAxes(pJoystick), 0, int(SJoystickReading::kAxes));
    info.m_nButtons = std::clamp(SDL_JoystickNumButtons(pJoystick), 0, int(SJoystickReading::kButtons));
    info.m_nHats = std::clamp(SDL_JoystickNumHats(pJoystick), 0, int(SJoystickReading::kHats));
}

}  // namespace

bool CSdlBackend::StartJoysticks()
{
    if (m_joystickState == kClosed) {
        // The host decides itself whether the window's joystick input counts,
        // by the focus that DirectInput's cooperative level asks for.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        // The game controller part starts the joysticks with it and reads
        // SDL's database of makes, and SDL_GAMECONTROLLERCONFIG's.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
            // The states are read when DirectInput asks for them; queued
            // events would only pile up.
            SDL_JoystickEventState(SDL_IGNORE);
            SDL_GameControllerEventState(SDL_IGNORE);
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
        if (it != m_joysticks.end()) {
            info.m_bStandard = it->second.m_pController != nullptr;
            DescribeControls(it->second.m_pJoystick, info);
        } else if (SDL_Joystick* pJoystick = SDL_JoystickOpen(i)) {
            info.m_bStandard = SDL_IsGameController(i) == SDL_TRUE;
            DescribeControls(pJoystick, info);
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
        // A controller SDL cannot open as one is still read as a joystick.
        SDL_GameController* pController = SDL_IsGameController(i) == SDL_TRUE ? SDL_GameControllerOpen(i) : nullptr;
        m_joysticks[nId] = SOpenJoystick{pJoystick, pController, 1};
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
        if (it->second.m_pController != nullptr)
            SDL_GameControllerClose(it->second.m_pController);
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
    if (it->second.m_pController != nullptr)
        ReadController(it->second.m_pController, reading);
    else
        ReadRaw(pJoystick, reading);
    return true;
}

}  // namespace host
