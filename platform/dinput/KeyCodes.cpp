#include "KeyCodes.h"

#include "backend_interface/Keys.h"
#include "win32/DirectInput.h"

#include <array>
#include <cstring>

namespace host {

namespace {

struct SKeyPair {
    EKey m_key;
    BYTE m_dik;
};

// Every key of the published DirectInput table that has a USB usage; the keys
// of the NEC PC-98 layout (DIK_AT, DIK_COLON, DIK_KANJI, DIK_STOP, ...),
// DIK_ABNT_C2 and DIK_WAKE have none.
const SKeyPair kKeyPairs[] = {
    {kKeyEscape, DIK_ESCAPE},
    {kKey1, DIK_1},
    {kKey2, DIK_2},
    {kKey3, DIK_3},
    {kKey4, DIK_4},
    {kKey5, DIK_5},
    {kKey6, DIK_6},
    {kKey7, DIK_7},
    {kKey8, DIK_8},
    {kKey9, DIK_9},
    {kKey0, DIK_0},
    {kKeyMinus, DIK_MINUS},
    {kKeyEquals, DIK_EQUALS},
    {kKeyBackspace, DIK_BACK},
    {kKeyTab, DIK_TAB},
    {kKeyQ, DIK_Q},
    {kKeyW, DIK_W},
    {kKeyE, DIK_E},
    {kKeyR, DIK_R},
    {kKeyT, DIK_T},
    {kKeyY, DIK_Y},
    {kKeyU, DIK_U},
    {kKeyI, DIK_I},
    {kKeyO, DIK_O},
    {kKeyP, DIK_P},
    {kKeyLeftBracket, DIK_LBRACKET},
    {kKeyRightBracket, DIK_RBRACKET},
    {kKeyReturn, DIK_RETURN},
    {kKeyLeftControl, DIK_LCONTROL},
    {kKeyA, DIK_A},
    {kKeyS, DIK_S},
    {kKeyD, DIK_D},
    {kKeyF, DIK_F},
    {kKeyG, DIK_G},
    {kKeyH, DIK_H},
    {kKeyJ, DIK_J},
    {kKeyK, DIK_K},
    {kKeyL, DIK_L},
    {kKeySemicolon, DIK_SEMICOLON},
    {kKeyApostrophe, DIK_APOSTROPHE},
    {kKeyGrave, DIK_GRAVE},
    {kKeyLeftShift, DIK_LSHIFT},
    {kKeyBackslash, DIK_BACKSLASH},
    // The key left of Enter on ISO keyboards, which may be reported either way.
    {kKeyNonUsHash, DIK_BACKSLASH},
    {kKeyZ, DIK_Z},
    {kKeyX, DIK_X},
    {kKeyC, DIK_C},
    {kKeyV, DIK_V},
    {kKeyB, DIK_B},
    {kKeyN, DIK_N},
    {kKeyM, DIK_M},
    {kKeyComma, DIK_COMMA},
    {kKeyPeriod, DIK_PERIOD},
    {kKeySlash, DIK_SLASH},
    {kKeyRightShift, DIK_RSHIFT},
    {kKeyPadMultiply, DIK_MULTIPLY},
    {kKeyLeftAlt, DIK_LMENU},
    {kKeySpace, DIK_SPACE},
    {kKeyCapsLock, DIK_CAPITAL},
    {kKeyF1, DIK_F1},
    {kKeyF2, DIK_F2},
    {kKeyF3, DIK_F3},
    {kKeyF4, DIK_F4},
    {kKeyF5, DIK_F5},
    {kKeyF6, DIK_F6},
    {kKeyF7, DIK_F7},
    {kKeyF8, DIK_F8},
    {kKeyF9, DIK_F9},
    {kKeyF10, DIK_F10},
    {kKeyNumLock, DIK_NUMLOCK},
    {kKeyScrollLock, DIK_SCROLL},
    {kKeyPad7, DIK_NUMPAD7},
    {kKeyPad8, DIK_NUMPAD8},
    {kKeyPad9, DIK_NUMPAD9},
    {kKeyPadMinus, DIK_SUBTRACT},
    {kKeyPad4, DIK_NUMPAD4},
    {kKeyPad5, DIK_NUMPAD5},
    {kKeyPad6, DIK_NUMPAD6},
    {kKeyPadPlus, DIK_ADD},
    {kKeyPad1, DIK_NUMPAD1},
    {kKeyPad2, DIK_NUMPAD2},
    {kKeyPad3, DIK_NUMPAD3},
    {kKeyPad0, DIK_NUMPAD0},
    {kKeyPadPeriod, DIK_DECIMAL},
    {kKeyNonUsBackslash, DIK_OEM_102},
    {kKeyF11, DIK_F11},
    {kKeyF12, DIK_F12},
    {kKeyF13, DIK_F13},
    {kKeyF14, DIK_F14},
    {kKeyF15, DIK_F15},
    // The Japanese keys: katakana/hiragana, ro (shared with the Brazilian /?
    // key), yen, henkan and muhenkan.
    {kKeyInternational2, DIK_KANA},
    {kKeyInternational1, DIK_ABNT_C1},
    {kKeyInternational4, DIK_CONVERT},
    {kKeyInternational5, DIK_NOCONVERT},
    {kKeyInternational3, DIK_YEN},
    {kKeyPadEquals, DIK_NUMPADEQUALS},
    {kKeyPreviousTrack, DIK_PREVTRACK},
    {kKeyNextTrack, DIK_NEXTTRACK},
    {kKeyPadEnter, DIK_NUMPADENTER},
    {kKeyRightControl, DIK_RCONTROL},
    {kKeyMuteMedia, DIK_MUTE},
    {kKeyMute, DIK_MUTE},
    {kKeyCalculator, DIK_CALCULATOR},
    {kKeyPlayPause, DIK_PLAYPAUSE},
    {kKeyStopMedia, DIK_MEDIASTOP},
    {kKeyVolumeDown, DIK_VOLUMEDOWN},
    {kKeyVolumeUp, DIK_VOLUMEUP},
    {kKeyBrowserHome, DIK_WEBHOME},
    {kKeyPadComma, DIK_NUMPADCOMMA},
    {kKeyPadDivide, DIK_DIVIDE},
    {kKeyPrintScreen, DIK_SYSRQ},
    {kKeySysReq, DIK_SYSRQ},
    {kKeyRightAlt, DIK_RMENU},
    {kKeyPause, DIK_PAUSE},
    {kKeyHome, DIK_HOME},
    {kKeyUp, DIK_UP},
    {kKeyPageUp, DIK_PRIOR},
    {kKeyLeft, DIK_LEFT},
    {kKeyRight, DIK_RIGHT},
    {kKeyEnd, DIK_END},
    {kKeyDown, DIK_DOWN},
    {kKeyPageDown, DIK_NEXT},
    {kKeyInsert, DIK_INSERT},
    {kKeyDelete, DIK_DELETE},
    {kKeyLeftGui, DIK_LWIN},
    {kKeyRightGui, DIK_RWIN},
    {kKeyApplication, DIK_APPS},
    {kKeyPower, DIK_POWER},
    {kKeySleep, DIK_SLEEP},
    {kKeyBrowserSearch, DIK_WEBSEARCH},
    {kKeyBrowserFavorites, DIK_WEBFAVORITES},
    {kKeyBrowserRefresh, DIK_WEBREFRESH},
    {kKeyBrowserStop, DIK_WEBSTOP},
    {kKeyBrowserForward, DIK_WEBFORWARD},
    {kKeyBrowserBack, DIK_WEBBACK},
    {kKeyComputer, DIK_MYCOMPUTER},
    {kKeyMail, DIK_MAIL},
    {kKeyMediaSelect, DIK_MEDIASELECT},
};

std::array<BYTE, kKeyCodeCount> MakeTable()
{
    std::array<BYTE, kKeyCodeCount> table = {};
    for (const SKeyPair& pair : kKeyPairs)
        table[pair.m_key] = pair.m_dik;
    return table;
}

}  // namespace

void ReadDirectInputKeys(CBackend& backend, BYTE* pKeys)
{
    uint8_t keys[kKeyCodeCount];
    backend.ReadKeyboard(keys);
    // DirectInput's key codes are the PC scan codes.
    if (backend.GetKeyCodes() == EKeyCodes::kScanCodes) {
        std::memcpy(pKeys, keys, 256);
        return;
    }
    static const std::array<BYTE, kKeyCodeCount> s_table = MakeTable();
    std::memset(pKeys, 0, 256);
    for (int i = 0; i < kKeyCodeCount; ++i) {
        if (keys[i] != 0 && s_table[size_t(i)] != 0)
            pKeys[s_table[size_t(i)]] = 0x80;
    }
}

}  // namespace host
