/*
 * Declares the polling side of DirectInput 7, in which a program reads a device's present state
 * instead of queued events. DirectInputCreateEx gives the root object, EnumDevices reports devices
 * to a callback, and CreateDeviceEx opens one by its instance GUID. A device then needs a data
 * format and a cooperative level before Acquire; after that Poll and GetDeviceState are called for
 * each reading. The data format is the link between the parts: it fixes the size and byte offsets
 * of the state buffer, which the state structures, the DIJOFS_ and DIMOFS_ offsets and the DIK_
 * codes must match. Acquisition can be lost at run time, so readers must be ready to acquire
 * again.
 */
#pragma once
// DirectInput 7 as the framework uses it: the DirectInput object, the system
// keyboard and attached joysticks, read as whole device states in the two
// standard data formats. Structures keep the documented fields; callers fill
// dwSize fields with sizeof, as DirectInput checks them.

#include "Com.h"
#include "WinTypes.h"

#ifndef DIRECTINPUT_VERSION
// Major version in the high byte, minor in the low one. An includer that wants another number must
// define it before this header.
#define DIRECTINPUT_VERSION 0x0700
#endif

#ifndef MAX_PATH
#define MAX_PATH 260
#endif

struct IDirectInput7A;
struct IDirectInputDevice7A;
typedef IDirectInput7A* LPDIRECTINPUT7A;
typedef IDirectInputDevice7A* LPDIRECTINPUTDEVICE7A;

// Handed to the enumeration callback for a device found. guidInstance names this one device and is
// what CreateDeviceEx takes; guidProduct is shared by devices of the same model.
struct DIDEVICEINSTANCEA {
    DWORD dwSize;
    GUID guidInstance;
    GUID guidProduct;
    DWORD dwDevType;
    // MAX_PATH is part of this layout, so all code sharing the structure must see the same value.
    CHAR tszInstanceName[MAX_PATH];
    CHAR tszProductName[MAX_PATH];
    GUID guidFFDriver;
    WORD wUsagePage;
    WORD wUsage;
};
typedef DIDEVICEINSTANCEA* LPDIDEVICEINSTANCEA;
typedef const DIDEVICEINSTANCEA* LPCDIDEVICEINSTANCEA;

// Return DIENUM_CONTINUE for the next device or DIENUM_STOP to end the search. pvRef is the
// pointer given to EnumDevices, which lets a callback reach its caller's object.
typedef BOOL(CALLBACK* LPDIENUMDEVICESCALLBACKA)(LPCDIDEVICEINSTANCEA lpddi, LPVOID pvRef);

// Ties one axis, button, key or hat to a place in the state buffer: pguid and dwType choose the
// object, and dwOfs is the byte offset its value is written to.
struct DIOBJECTDATAFORMAT {
    const GUID* pguid;
    DWORD dwOfs;
    DWORD dwType;
    DWORD dwFlags;
};
typedef DIOBJECTDATAFORMAT* LPDIOBJECTDATAFORMAT;
typedef const DIOBJECTDATAFORMAT* LPCDIOBJECTDATAFORMAT;

struct DIDATAFORMAT {
    DWORD dwSize;
    // Size of one DIOBJECTDATAFORMAT entry, not of the state; that is dwDataSize.
    DWORD dwObjSize;
    DWORD dwFlags;
    DWORD dwDataSize;
    DWORD dwNumObjs;
    // Points to dwNumObjs entries. The format does not own them, so they must stay alive while it
    // is in use.
    LPDIOBJECTDATAFORMAT rgodf;
};
typedef DIDATAFORMAT* LPDIDATAFORMAT;
typedef const DIDATAFORMAT* LPCDIDATAFORMAT;

// The offsets follow from the order of the fields: axes fill bytes 0 to 23, sliders 24 to 31, hats
// 32 to 47 and buttons 48 to 79, 80 bytes in all. Moving a field breaks the DIJOFS_ macros and the
// matching data format.
struct DIJOYSTATE {
    LONG lX;
    LONG lY;
    LONG lZ;
    LONG lRx;
    LONG lRy;
    LONG lRz;
    LONG rglSlider[2];
    // A hat's direction in hundredths of a degree clockwise from north, so east is 9000. A centred
    // hat reads as -1 or 65535; test the low word against 0xFFFF before using it as an angle.
    DWORD rgdwPOV[4];
    // A button is down when its 0x80 bit is set.
    BYTE rgbButtons[32];
};
typedef DIJOYSTATE* LPDIJOYSTATE;

// The larger joystick state: 128 buttons, then each axis's velocity,
// acceleration and force.
struct DIJOYSTATE2 {
    // Up to the buttons this has the same layout as DIJOYSTATE, so the DIJOFS_ offsets serve both.
    // The longer button array ends at byte 176.
    LONG lX;
    LONG lY;
    LONG lZ;
    LONG lRx;
    LONG lRy;
    LONG lRz;
    LONG rglSlider[2];
    DWORD rgdwPOV[4];
    BYTE rgbButtons[128];
    // Velocity starts at byte 176, acceleration at 208 and force at 240. Each group is eight
    // LONGs, or 32 bytes, and the structure ends at 272.
    LONG lVX;
    LONG lVY;
    LONG lVZ;
    LONG lVRx;
    LONG lVRy;
    LONG lVRz;
    LONG rglVSlider[2];
    LONG lAX;
    LONG lAY;
    LONG lAZ;
    LONG lARx;
    LONG lARy;
    LONG lARz;
    LONG rglASlider[2];
    LONG lFX;
    LONG lFY;
    LONG lFZ;
    LONG lFRx;
    LONG lFRy;
    LONG lFRz;
    LONG rglFSlider[2];
};
typedef DIJOYSTATE2* LPDIJOYSTATE2;

// Starts every property structure. dwSize covers the whole structure and dwHeaderSize this part
// alone; dwHow says how dwObj is to be read.
struct DIPROPHEADER {
    DWORD dwSize;
    DWORD dwHeaderSize;
    DWORD dwObj;
    DWORD dwHow;
};
typedef DIPROPHEADER* LPDIPROPHEADER;
typedef const DIPROPHEADER* LPCDIPROPHEADER;

// The range an axis reports. The header comes first so that &range.diph can be passed to
// SetProperty, with dwSize 24 and dwHeaderSize 16. For the X axis alone, dwHow is DIPH_BYOFFSET
// and dwObj is DIJOFS_X.
struct DIPROPRANGE {
    DIPROPHEADER diph;
    LONG lMin;
    LONG lMax;
};
typedef DIPROPRANGE* LPDIPROPRANGE;

// One device. SetDataFormat and SetCooperativeLevel belong before Acquire, since DirectInput
// refuses to change them on an acquired device.
struct IDirectInputDevice7A : IUnknown {
    virtual HRESULT WINAPI SetProperty(REFGUID rguidProp, LPCDIPROPHEADER pdiph) = 0;
    virtual HRESULT WINAPI Acquire() = 0;
    virtual HRESULT WINAPI Unacquire() = 0;
    // cbData must equal the dwDataSize of the format that was set. On DIERR_INPUTLOST or
    // DIERR_NOTACQUIRED the buffer holds no fresh state: acquire again and retry later.
    virtual HRESULT WINAPI GetDeviceState(DWORD cbData, LPVOID lpvData) = 0;
    virtual HRESULT WINAPI SetDataFormat(LPCDIDATAFORMAT lpdf) = 0;
    virtual HRESULT WINAPI SetCooperativeLevel(HWND hwnd, DWORD dwFlags) = 0;
    // Refreshes devices that do not report by themselves, as some joysticks do not. It comes
    // before GetDeviceState, and needs the device acquired.
    virtual HRESULT WINAPI Poll() = 0;

protected:
    ~IDirectInputDevice7A() = default;
};

struct IDirectInput7A : IUnknown {
    // Runs the callback during the call itself, so pvRef may point to a local variable of the
    // caller.
    virtual HRESULT WINAPI EnumDevices(DWORD dwDevType, LPDIENUMDEVICESCALLBACKA lpCallback, LPVOID pvRef,
                                       DWORD dwFlags) = 0;
    // pvOut is untyped and riid decides the interface, so IID_IDirectInputDevice7A goes with an
    // LPDIRECTINPUTDEVICE7A. The new device is the caller's to release.
    virtual HRESULT WINAPI CreateDeviceEx(REFGUID rguid, REFIID riid, LPVOID* pvOut, LPUNKNOWN lpUnknownOuter) = 0;

protected:
    ~IDirectInput7A() = default;
};

extern "C" {
HOST_API extern const GUID IID_IDirectInput7A;
HOST_API extern const GUID IID_IDirectInputDevice7A;
HOST_API extern const GUID GUID_SysKeyboard;
HOST_API extern const GUID GUID_Joystick;
// Object kinds for DIOBJECTDATAFORMAT's pguid; they name parts of a device, not devices to create.
HOST_API extern const GUID GUID_XAxis;
HOST_API extern const GUID GUID_YAxis;
HOST_API extern const GUID GUID_ZAxis;
HOST_API extern const GUID GUID_RxAxis;
HOST_API extern const GUID GUID_RyAxis;
HOST_API extern const GUID GUID_RzAxis;
HOST_API extern const GUID GUID_Slider;
HOST_API extern const GUID GUID_Button;
HOST_API extern const GUID GUID_Key;
HOST_API extern const GUID GUID_POV;
// DirectInput names its properties by small numbers posing as GUID addresses;
// here each property is a GUID object of its own, told apart by its address
// all the same.
HOST_API extern const GUID DIPROPGUID_RANGE;

// The keyboard format yields 256 bytes, indexed by the DIK_ codes, with 0x80 set while a key is
// down. The two joystick formats belong to DIJOYSTATE and DIJOYSTATE2.
HOST_API extern const DIDATAFORMAT c_dfDIKeyboard;
HOST_API extern const DIDATAFORMAT c_dfDIJoystick;
HOST_API extern const DIDATAFORMAT c_dfDIJoystick2;

HOST_API HRESULT WINAPI DirectInputCreateEx(HINSTANCE hinst, DWORD dwVersion, REFIID riidltf, LPVOID* ppvOut,
                                            LPUNKNOWN punkOuter);
}

// Pass this object itself: a copy of the GUID has another address and would not be recognised.
#define DIPROP_RANGE DIPROPGUID_RANGE

// The system mouse, read in c_dfDIMouse's DIMOUSESTATE: its axes relative,
// the motion since the last read (the wheel, lZ, in WHEEL_DELTA units a
// notch); its buttons 0 left, 1 right, 2 middle, 0x80 while down.
struct DIMOUSESTATE {
    LONG lX;
    LONG lY;
    LONG lZ;
    BYTE rgbButtons[4];
};
typedef DIMOUSESTATE* LPDIMOUSESTATE;
// Byte offsets into DIMOUSESTATE: three four-byte axes, then single-byte buttons from 12, 16 bytes
// in all.
#define DIMOFS_X 0
#define DIMOFS_Y 4
#define DIMOFS_Z 8
#define DIMOFS_BUTTON0 12
#define DIMOFS_BUTTON1 13
#define DIMOFS_BUTTON2 14
#define DIMOFS_BUTTON3 15
extern "C" {
HOST_API extern const GUID GUID_SysMouse;
HOST_API extern const DIDATAFORMAT c_dfDIMouse;
}

#ifndef E_ACCESSDENIED
#define E_ACCESSDENIED ((HRESULT)0x80070005)
#endif

#define DI_OK S_OK
// S_FALSE and the value 2 below are successes too, so SUCCEEDED accepts them; comparing with DI_OK
// alone would treat them as failures.
#define DI_NOEFFECT S_FALSE
#define DI_PROPNOEFFECT S_FALSE
#define DI_POLLEDDEVICE ((HRESULT)0x00000002)
// Codes beginning 0x8007 carry a Win32 error in the low word: DIERR_INPUTLOST ends in 0x1E, which
// is error 30.
#define DIERR_OLDDIRECTINPUTVERSION ((HRESULT)0x8007047E)
#define DIERR_BETADIRECTINPUTVERSION ((HRESULT)0x80070481)
#define DIERR_BADDRIVERVER ((HRESULT)0x80070077)
#define DIERR_DEVICENOTREG ((HRESULT)0x80040154)
#define DIERR_NOTFOUND ((HRESULT)0x80070002)
#define DIERR_OBJECTNOTFOUND ((HRESULT)0x80070002)
#define DIERR_INVALIDPARAM E_INVALIDARG
#define DIERR_NOINTERFACE E_NOINTERFACE
#define DIERR_GENERIC E_FAIL
#define DIERR_OUTOFMEMORY E_OUTOFMEMORY
#define DIERR_UNSUPPORTED E_NOTIMPL
#define DIERR_NOTINITIALIZED ((HRESULT)0x80070015)
#define DIERR_ALREADYINITIALIZED ((HRESULT)0x800704DF)
#define DIERR_NOAGGREGATION ((HRESULT)0x80040110)
// Shares its value with DIERR_READONLY and DIERR_HANDLEEXISTS, so the result alone does not tell
// them apart; the call that failed does.
#define DIERR_OTHERAPPHASPRIO E_ACCESSDENIED
#define DIERR_INPUTLOST ((HRESULT)0x8007001E)
#define DIERR_ACQUIRED ((HRESULT)0x800700AA)
#define DIERR_NOTACQUIRED ((HRESULT)0x8007000C)
#define DIERR_READONLY E_ACCESSDENIED
#define DIERR_HANDLEEXISTS E_ACCESSDENIED
#define DIERR_UNPLUGGED ((HRESULT)0x80040209)

#define DIDEVTYPE_DEVICE 1
#define DIDEVTYPE_MOUSE 2
#define DIDEVTYPE_KEYBOARD 3
#define DIDEVTYPE_JOYSTICK 4
// A flag beside the type, not another type. Take the type out with GET_DIDEVICE_TYPE before
// comparing.
#define DIDEVTYPE_HID 0x00010000
#define DIDEVTYPEKEYBOARD_PCENH 4
#define DIDEVTYPEJOYSTICK_UNKNOWN 1
#define DIDEVTYPEJOYSTICK_TRADITIONAL 2
#define DIDEVTYPEJOYSTICK_FLIGHTSTICK 3
#define DIDEVTYPEJOYSTICK_GAMEPAD 4
// The low byte is the type and the next the subtype: 0x00010404 gives 4 and 4, a joystick that is
// a gamepad, and the HID flag drops out.
#define GET_DIDEVICE_TYPE(dwDevType) ((BYTE)((dwDevType)&0xFF))
#define GET_DIDEVICE_SUBTYPE(dwDevType) ((BYTE)(((dwDevType) >> 8) & 0xFF))

#define DIEDFL_ALLDEVICES 0x00000000
#define DIEDFL_ATTACHEDONLY 0x00000001
#define DIEDFL_FORCEFEEDBACK 0x00000100

#define DIENUM_STOP 0
#define DIENUM_CONTINUE 1

// A cooperative level takes one of the first two and one of the last two, such as
// DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, which is 6.
#define DISCL_EXCLUSIVE 0x00000001
#define DISCL_NONEXCLUSIVE 0x00000002
#define DISCL_FOREGROUND 0x00000004
#define DISCL_BACKGROUND 0x00000008

// With DIPH_DEVICE, dwObj must be 0. DIPH_BYOFFSET reads it as an offset in the data format, so
// the format must have been set first.
#define DIPH_DEVICE 0
#define DIPH_BYOFFSET 1
#define DIPH_BYID 2

// For a whole format's dwFlags. The bits are the reverse of the DIDFT_ pair below: absolute is 1
// here and 2 there.
#define DIDF_ABSAXIS 0x00000001
#define DIDF_RELAXIS 0x00000002

#define DIDFT_RELAXIS 0x00000001
#define DIDFT_ABSAXIS 0x00000002
// Matches either kind of axis, 1 | 2, as DIDFT_BUTTON is 4 | 8.
#define DIDFT_AXIS 0x00000003
#define DIDFT_PSHBUTTON 0x00000004
#define DIDFT_TGLBUTTON 0x00000008
#define DIDFT_BUTTON 0x0000000C
#define DIDFT_POV 0x00000010
#define DIDFT_ANYINSTANCE 0x00FFFF00
// Lets the format be accepted when the device lacks the object. Without it, SetDataFormat fails on
// a joystick with fewer axes or buttons than the format lists.
#define DIDFT_OPTIONAL 0x80000000
// Puts an object's number above the type byte: DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(3) is 0x304.
#define DIDFT_MAKEINSTANCE(n) ((WORD)(n) << 8)
// Values of one field, not separate bits: 0x300 is also 0x100 | 0x200, so compare the whole field.
#define DIDOI_ASPECTPOSITION 0x00000100
#define DIDOI_ASPECTVELOCITY 0x00000200
#define DIDOI_ASPECTACCEL 0x00000300
#define DIDOI_ASPECTFORCE 0x00000400

#define DIJOFS_X 0
#define DIJOFS_Y 4
#define DIJOFS_Z 8
#define DIJOFS_RX 12
#define DIJOFS_RY 16
#define DIJOFS_RZ 20
// Slider 1 is at 28, hat 3 at 44 and button 5 at 53. Nothing checks n: slider 2 would give 32,
// which is the first hat.
#define DIJOFS_SLIDER(n) (24 + (n)*4)
#define DIJOFS_POV(n) (32 + (n)*4)
#define DIJOFS_BUTTON(n) (48 + (n))

// The keyboard scan codes that index a keyboard state.
#define DIK_ESCAPE 0x01
// Codes follow key positions, not characters. The digits run from 1 to 9 with 0 last, at 0x0B, so
// a digit's code cannot be had by adding it to DIK_0.
#define DIK_1 0x02
#define DIK_2 0x03
#define DIK_3 0x04
#define DIK_4 0x05
#define DIK_5 0x06
#define DIK_6 0x07
#define DIK_7 0x08
#define DIK_8 0x09
#define DIK_9 0x0A
#define DIK_0 0x0B
#define DIK_MINUS 0x0C
#define DIK_EQUALS 0x0D
#define DIK_BACK 0x0E
#define DIK_TAB 0x0F
// Letters follow the keyboard's rows, so DIK_A + 1 is DIK_S; turning letters into codes needs a
// table.
#define DIK_Q 0x10
#define DIK_W 0x11
#define DIK_E 0x12
#define DIK_R 0x13
#define DIK_T 0x14
#define DIK_Y 0x15
#define DIK_U 0x16
#define DIK_I 0x17
#define DIK_O 0x18
#define DIK_P 0x19
#define DIK_LBRACKET 0x1A
#define DIK_RBRACKET 0x1B
#define DIK_RETURN 0x1C
#define DIK_LCONTROL 0x1D
#define DIK_A 0x1E
#define DIK_S 0x1F
#define DIK_D 0x20
#define DIK_F 0x21
#define DIK_G 0x22
#define DIK_H 0x23
#define DIK_J 0x24
#define DIK_K 0x25
#define DIK_L 0x26
#define DIK_SEMICOLON 0x27
#define DIK_APOSTROPHE 0x28
#define DIK_GRAVE 0x29
#define DIK_LSHIFT 0x2A
#define DIK_BACKSLASH 0x2B
#define DIK_Z 0x2C
#define DIK_X 0x2D
#define DIK_C 0x2E
#define DIK_V 0x2F
#define DIK_B 0x30
#define DIK_N 0x31
#define DIK_M 0x32
#define DIK_COMMA 0x33
#define DIK_PERIOD 0x34
#define DIK_SLASH 0x35
#define DIK_RSHIFT 0x36
#define DIK_MULTIPLY 0x37
#define DIK_LMENU 0x38
#define DIK_SPACE 0x39
#define DIK_CAPITAL 0x3A
#define DIK_F1 0x3B
#define DIK_F2 0x3C
#define DIK_F3 0x3D
#define DIK_F4 0x3E
#define DIK_F5 0x3F
#define DIK_F6 0x40
#define DIK_F7 0x41
#define DIK_F8 0x42
#define DIK_F9 0x43
#define DIK_F10 0x44
#define DIK_NUMLOCK 0x45
#define DIK_SCROLL 0x46
// The keypad runs row by row from the top, with minus and plus ending the first two rows.
#define DIK_NUMPAD7 0x47
#define DIK_NUMPAD8 0x48
#define DIK_NUMPAD9 0x49
#define DIK_SUBTRACT 0x4A
#define DIK_NUMPAD4 0x4B
#define DIK_NUMPAD5 0x4C
#define DIK_NUMPAD6 0x4D
#define DIK_ADD 0x4E
#define DIK_NUMPAD1 0x4F
#define DIK_NUMPAD2 0x50
#define DIK_NUMPAD3 0x51
#define DIK_NUMPAD0 0x52
#define DIK_DECIMAL 0x53
#define DIK_OEM_102 0x56
#define DIK_F11 0x57
#define DIK_F12 0x58
#define DIK_F13 0x64
#define DIK_F14 0x65
#define DIK_F15 0x66
#define DIK_KANA 0x70
#define DIK_ABNT_C1 0x73
#define DIK_CONVERT 0x79
#define DIK_NOCONVERT 0x7B
#define DIK_YEN 0x7D
#define DIK_ABNT_C2 0x7E
#define DIK_NUMPADEQUALS 0x8D
#define DIK_PREVTRACK 0x90
#define DIK_AT 0x91
#define DIK_COLON 0x92
#define DIK_UNDERLINE 0x93
#define DIK_KANJI 0x94
#define DIK_STOP 0x95
#define DIK_AX 0x96
#define DIK_UNLABELED 0x97
#define DIK_NEXTTRACK 0x99
// Many codes from 0x80 up are a base key's code plus 0x80: keypad Enter is 0x1C + 0x80. Index with
// an unsigned type, since such a code in a signed char turns negative.
#define DIK_NUMPADENTER 0x9C
#define DIK_RCONTROL 0x9D
#define DIK_MUTE 0xA0
#define DIK_CALCULATOR 0xA1
#define DIK_PLAYPAUSE 0xA2
#define DIK_MEDIASTOP 0xA4
#define DIK_VOLUMEDOWN 0xAE
#define DIK_VOLUMEUP 0xB0
#define DIK_WEBHOME 0xB2
#define DIK_NUMPADCOMMA 0xB3
#define DIK_DIVIDE 0xB5
#define DIK_SYSRQ 0xB7
#define DIK_RMENU 0xB8
#define DIK_PAUSE 0xC5
#define DIK_HOME 0xC7
// The separate arrows differ from the keypad's: DIK_UP is DIK_NUMPAD8, 0x48, plus 0x80. A program
// that accepts both must test both.
#define DIK_UP 0xC8
#define DIK_PRIOR 0xC9
#define DIK_LEFT 0xCB
#define DIK_RIGHT 0xCD
#define DIK_END 0xCF
#define DIK_DOWN 0xD0
#define DIK_NEXT 0xD1
#define DIK_INSERT 0xD2
#define DIK_DELETE 0xD3
#define DIK_LWIN 0xDB
#define DIK_RWIN 0xDC
#define DIK_APPS 0xDD
#define DIK_POWER 0xDE
#define DIK_SLEEP 0xDF
#define DIK_WAKE 0xE3
#define DIK_WEBSEARCH 0xE5
#define DIK_WEBFAVORITES 0xE6
#define DIK_WEBREFRESH 0xE7
#define DIK_WEBSTOP 0xE8
#define DIK_WEBFORWARD 0xE9
#define DIK_WEBBACK 0xEA
#define DIK_MYCOMPUTER 0xEB
#define DIK_MAIL 0xEC
#define DIK_MEDIASELECT 0xED

// Second names for codes above, so a switch cannot hold both names of a pair.
#define DIK_BACKSPACE DIK_BACK
#define DIK_NUMPADSTAR DIK_MULTIPLY
#define DIK_LALT DIK_LMENU
#define DIK_CAPSLOCK DIK_CAPITAL
#define DIK_NUMPADMINUS DIK_SUBTRACT
#define DIK_NUMPADPLUS DIK_ADD
#define DIK_NUMPADPERIOD DIK_DECIMAL
#define DIK_NUMPADSLASH DIK_DIVIDE
#define DIK_RALT DIK_RMENU
#define DIK_UPARROW DIK_UP
#define DIK_PGUP DIK_PRIOR
#define DIK_LEFTARROW DIK_LEFT
#define DIK_RIGHTARROW DIK_RIGHT
#define DIK_DOWNARROW DIK_DOWN
#define DIK_PGDN DIK_NEXT
// One code for two keys, 0x90: which is meant depends on the keyboard.
#define DIK_CIRCUMFLEX DIK_PREVTRACK
