#pragma once
// The machine's keyboard and joysticks, as a backend offers them to the host.

#include "Keys.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace host {

// How a backend names the keys in its readings.
enum class EKeyCodes {
    // The codes of Keys.h.
    kUsages,
    // PC scan codes of set 1, the extended keys (those sent after 0xE0) with
    // the high bit set: 0x2C is Z, 0xC8 the up arrow.
    kScanCodes,
};

// A joystick as the machine lists it. The id names this one plugging-in: a
// joystick that is unplugged and plugged in again gets a new one.
struct SJoystickInfo {
    uint32_t m_nId = 0;
    std::string m_name;
    // The make and model, the same for every joystick of one kind.
    uint8_t m_product[16] = {};
    int m_nAxes = 0;
    int m_nButtons = 0;
    int m_nHats = 0;
    // Whether its readings are in the standard layout of SStandardPad.
    bool m_bStandard = false;
};

// A joystick's controls at one moment, as the machine reports them.
struct SJoystickReading {
    static constexpr int kAxes = 8;
    // As many as DirectInput's larger joystick state holds.
    static constexpr int kButtons = 128;
    static constexpr int kHats = 4;
    static constexpr uint8_t kHatUp = 1;
    static constexpr uint8_t kHatRight = 2;
    static constexpr uint8_t kHatDown = 4;
    static constexpr uint8_t kHatLeft = 8;
    // From -32768 to 32767, at rest near 0.
    int32_t m_axes[kAxes];
    // Not 0 while down.
    uint8_t m_buttons[kButtons];
    // The kHat directions pressed; 0 when centred.
    uint8_t m_hats[kHats];
};

// A game controller whose make the machine knows reads in one layout, the
// same for every make. The triggers rest at -32768 and reach 32767 pressed
// fully; the D-pad is hat 0.
struct SStandardPad {
    static constexpr int kAxisLeftX = 0;
    static constexpr int kAxisLeftY = 1;
    static constexpr int kAxisLeftTrigger = 2;
    static constexpr int kAxisRightX = 3;
    static constexpr int kAxisRightY = 4;
    static constexpr int kAxisRightTrigger = 5;
    static constexpr int kAxes = 6;
    static constexpr int kButtonA = 0;
    static constexpr int kButtonB = 1;
    static constexpr int kButtonX = 2;
    static constexpr int kButtonY = 3;
    static constexpr int kButtonLeftShoulder = 4;
    static constexpr int kButtonRightShoulder = 5;
    static constexpr int kButtonBack = 6;
    static constexpr int kButtonStart = 7;
    static constexpr int kButtonLeftStick = 8;
    static constexpr int kButtonRightStick = 9;
    static constexpr int kButtonGuide = 10;
    static constexpr int kButtons = 11;
};

class IInput {
public:
    virtual ~IInput() = default;

    virtual EKeyCodes GetKeyCodes() const { return EKeyCodes::kUsages; }
    // The keyboard now: one byte for each key code below kKeyCodeCount, not 0
    // for a key that is down. Without a keyboard every key is up.
    virtual void ReadKeyboard(uint8_t* pKeys) { std::memset(pKeys, 0, kKeyCodeCount); }

    // The joysticks attached now, looked for afresh at every call.
    virtual void ListJoysticks(std::vector<SJoystickInfo>& joysticks) { (void)joysticks; }
    // Opens a listed joystick for reading; false when it is gone. Every
    // successful open is matched by one close.
    virtual bool OpenJoystick(uint32_t nId)
    {
        (void)nId;
        return false;
    }
    virtual void CloseJoystick(uint32_t nId) { (void)nId; }
    // The controls of an open joystick now; false once it has been unplugged.
    virtual bool ReadJoystick(uint32_t nId, SJoystickReading& reading)
    {
        (void)nId;
        (void)reading;
        return false;
    }
};

}  // namespace host
