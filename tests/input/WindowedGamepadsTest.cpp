// The windowed backend's gamepads for real, without a display: SDL's virtual
// joysticks stand in for pads, SDL's controller mappings of real makes give
// them the standard layout, and DirectInput reads them as a program would.

#include "World.h"
#include "host/HostControl.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Initialized before main, and so before a test starts SDL. The last argument, 0, leaves a driver
// already chosen in the environment alone. The variable exists only to make the call happen; its
// value is setenv's result.
[[maybe_unused]] const int g_nDummyVideo = setenv("SDL_VIDEODRIVER", "dummy", 0);

// A test moves a pad through SDL and looks at the outcome through DirectInput. Attach plugs a
// virtual joystick in, List and Find give its instance, Open makes an acquired device of it, and
// Read polls that device and returns its state. The fixture owns what these hand out: m_virtuals
// and m_devices record it, and TearDown closes and releases it, so tests must not do so
// themselves.
class WindowedGamepads : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_STREQ(host::GetBackendName(), "windowed");
        // Each test gets a window name of its own, taken from the running test.
        const std::string name = std::string("pads-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_hWnd = test::CreatePlainWindow(name.c_str());
        ASSERT_NE(m_hWnd, nullptr);
        // SDL counts the starts of a subsystem, so the matching quit in TearDown gives back only
        // this one.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        ASSERT_EQ(DirectInputCreateEx(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput7A,
                                      reinterpret_cast<void**>(&m_pDI), nullptr),
                  DI_OK);
    }
    void TearDown() override
    {
        // The devices go first, while their joysticks are still attached and the interface that
        // created them is still held.
        for (IDirectInputDevice7A* pDevice : m_devices)
            pDevice->Release();
        for (SDL_Joystick* pJoystick : m_virtuals) {
            // The id must be taken before the close, after which the pointer is no longer valid.
            const SDL_JoystickID id = SDL_JoystickInstanceID(pJoystick);
            SDL_JoystickClose(pJoystick);
            // SDL detaches by device index, and indices shift as joysticks come and go; the id
            // stays the same, so the current index is looked up by it. Ids are unique, so the
            // shift caused by detaching cannot make the loop miss a second match.
            for (int i = 0; i < SDL_NumJoysticks(); ++i) {
                if (SDL_JoystickGetDeviceInstanceID(i) == id)
                    SDL_JoystickDetachVirtual(i);
            }
        }
        if (m_pDI != nullptr)
            m_pDI->Release();
        if (m_hWnd != nullptr)
            DestroyWindow(m_hWnd);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        // Everything must be released by now, so a device a test created without recording it in
        // m_devices is caught here.
        EXPECT_EQ(host::GetLiveDirectInputObjects(), 0);
    }

    // A virtual joystick of no known make, open for the test to move.
    SDL_Joystick* Attach(const char* szName, int nAxes, int nButtons, int nHats)
    {
        SDL_VirtualJoystickDesc desc;
        // Whatever is not set below, such as the vendor and product ids and the callbacks, is left
        // at zero.
        std::memset(&desc, 0, sizeof desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
        desc.naxes = Uint16(nAxes);
        desc.nbuttons = Uint16(nButtons);
        desc.nhats = Uint16(nHats);
        desc.name = szName;
        const int nIndex = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(nIndex, 0) << SDL_GetError();
        // A fatal assertion cannot be used in a function that returns a value, so a failure is
        // recorded and null is returned; callers assert on that.
        if (nIndex < 0)
            return nullptr;
        SDL_Joystick* pJoystick = SDL_JoystickOpen(nIndex);
        EXPECT_NE(pJoystick, nullptr) << SDL_GetError();
        if (pJoystick != nullptr)
            m_virtuals.push_back(pJoystick);
        return pJoystick;
    }

    // Unplugs a pad in mid-test. It must come from Attach and still be attached, since it is
    // erased from m_virtuals without a check; the erasing keeps TearDown from closing it a second
    // time. The pointer is not valid afterwards.
    void Detach(SDL_Joystick* pJoystick)
    {
        const SDL_JoystickID id = SDL_JoystickInstanceID(pJoystick);
        SDL_JoystickClose(pJoystick);
        m_virtuals.erase(std::find(m_virtuals.begin(), m_virtuals.end(), pJoystick));
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                ASSERT_EQ(SDL_JoystickDetachVirtual(i), 0);
            }
        }
    }

    std::vector<DIDEVICEINSTANCEA> List()
    {
        std::vector<DIDEVICEINSTANCEA> devices;
        // Without captures the lambda converts to the plain callback DirectInput takes, so the
        // vector travels as the context. Each instance is copied, because the pointer is only good
        // during the call.
        auto collect = [](LPCDIDEVICEINSTANCEA pInstance, LPVOID pContext) -> BOOL {
            static_cast<std::vector<DIDEVICEINSTANCEA>*>(pContext)->push_back(*pInstance);
            return DIENUM_CONTINUE;
        };
        EXPECT_EQ(m_pDI->EnumDevices(DIDEVTYPE_JOYSTICK, collect, &devices, DIEDFL_ATTACHEDONLY), DI_OK);
        return devices;
    }

    // The result points into the caller's vector, and is valid only until that vector is changed
    // or assigned anew.
    const DIDEVICEINSTANCEA* Find(const std::vector<DIDEVICEINSTANCEA>& devices, const char* szName)
    {
        for (const DIDEVICEINSTANCEA& device : devices) {
            if (std::strcmp(device.tszInstanceName, szName) == 0)
                return &device;
        }
        return nullptr;
    }

    // The device acquired in the standard format, each axis from -1000 to 1000.
    IDirectInputDevice7A* Open(const GUID& guid)
    {
        IDirectInputDevice7A* pDevice = nullptr;
        EXPECT_EQ(m_pDI->CreateDeviceEx(guid, IID_IDirectInputDevice7A, reinterpret_cast<void**>(&pDevice), nullptr),
                  DI_OK);
        if (pDevice == nullptr)
            return nullptr;
        // Recorded before the remaining steps, so that TearDown releases the device even if one of
        // them fails.
        m_devices.push_back(pDevice);
        EXPECT_EQ(pDevice->SetDataFormat(&c_dfDIJoystick), DI_OK);
        // The background level lets the pads be read whether or not the test's window has the
        // focus.
        EXPECT_EQ(pDevice->SetCooperativeLevel(m_hWnd, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DI_OK);
        DIPROPRANGE range;
        std::memset(&range, 0, sizeof range);
        // dwSize is the whole property and dwHeaderSize its header alone. DIPH_DEVICE sets the
        // range for all axes at once, and leaves dwObj at 0.
        range.diph.dwSize = sizeof range;
        range.diph.dwHeaderSize = sizeof range.diph;
        range.diph.dwHow = DIPH_DEVICE;
        range.lMin = -1000;
        range.lMax = 1000;
        EXPECT_EQ(pDevice->SetProperty(DIPROP_RANGE, &range.diph), DI_OK);
        // Comes last, since acquiring is refused until a data format is set.
        EXPECT_EQ(pDevice->Acquire(), DI_OK);
        return pDevice;
    }

    static DIJOYSTATE Read(IDirectInputDevice7A* pDevice)
    {
        DIJOYSTATE state;
        // A button the read leaves unwritten would be 0xCD, which is neither up (0) nor down
        // (0x80).
        std::memset(&state, 0xCD, sizeof state);
        // The poll brings the state up to date before it is read. Both calls must succeed, so an
        // unplugged pad cannot be read through here.
        EXPECT_EQ(pDevice->Poll(), DI_OK);
        EXPECT_EQ(pDevice->GetDeviceState(sizeof state, &state), DI_OK);
        return state;
    }

    HWND m_hWnd = nullptr;
    IDirectInput7A* m_pDI = nullptr;
    std::vector<SDL_Joystick*> m_virtuals;
    std::vector<IDirectInputDevice7A*> m_devices;
};

// A real pad's mapping as SDL's controller database gives it for Linux, and
// where that pad puts the controls the checks move.
struct SPadCase {
    const char* szName;
    // Pairs of a standard control and its source: b is a button, a an axis and h a hat with a
    // direction bit. h0.4 is hat 0 pushed down, and -a0 is the negative half of axis 0.
    const char* szMapping;
    int nAxes;
    int nButtons;
    int nHats;
    // The nRaw members are the pad's own numbers, before the mapping, and must agree with
    // szMapping: x:b3 and start:b9 need 3 and 9 here.
    int nRawA;
    int nRawX;
    int nRawStart;
    int nRawLeftShoulder;
    // The axis of the right stick's x and of the left trigger, or -1.
    int nRawRightX;
    // Where this is not -1, the test also takes axis 5 for the right trigger, as the mappings with
    // triggers do.
    int nRawLeftTrigger;
    // The D-pad: on hat 0, or else on axes 0 and 1.
    bool bHatPad;
};

// GoogleTest finds this by the argument's type and prints the pad's name for a parameter instead
// of its bytes. It has to stay in the namespace of SPadCase.
void PrintTo(const SPadCase& pad, std::ostream* pOut)
{
    *pOut << pad.szName;
}

// The rows put the same controls on different raw numbers: A is 0 or 2, X is 2 or 3, start is 7 or
// 9. The test expects one layout from all of them.
const SPadCase kPads[] = {
    {"Xbox 360 Controller",
     "a:b0,b:b1,back:b6,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,guide:b8,leftshoulder:b4,leftstick:b9,"
     "lefttrigger:a2,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b10,righttrigger:a5,rightx:a3,righty:a4,start:b7,"
     "x:b2,y:b3",
     6, 11, 1, 0, 2, 7, 4, 3, 2, true},
    {"PS4 Controller",
     "a:b0,b:b1,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,guide:b10,leftshoulder:b4,leftstick:b11,"
     "lefttrigger:a2,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b12,righttrigger:a5,rightx:a3,righty:a4,start:b9,"
     "x:b3,y:b2",
     6, 13, 1, 0, 3, 9, 4, 3, 2, true},
    {"USB Gamepad",
     "a:b2,b:b1,back:b8,dpdown:+a1,dpleft:-a0,dpright:+a0,dpup:-a1,leftshoulder:b4,rightshoulder:b5,start:b9,x:b3,"
     "y:b0",
     2, 10, 0, 2, 3, 9, 4, -1, -1, false},
};

// Adds the row of the table to the fixture; tests that need no row use WindowedGamepads directly.
class WindowedGamepadLayout : public WindowedGamepads, public ::testing::WithParamInterface<SPadCase> {};

TEST_P(WindowedGamepadLayout, AKnownPadReadsInTheStandardLayout)
{
    const SPadCase& pad = GetParam();
    SDL_Joystick* pVirtual = Attach(pad.szName, pad.nAxes, pad.nButtons, pad.nHats);
    ASSERT_NE(pVirtual, nullptr);
    // 32 hex digits and the terminator. With two digits to a byte, bytes 2 and 3 are the
    // characters 4 to 7.
    char szGuid[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(pVirtual), szGuid, sizeof szGuid);
    // The database names a make without the check sum of its name, in the GUID's bytes 2 and 3.
    std::memset(szGuid + 4, '0', 4);
    const std::string mapping = std::string(szGuid) + "," + pad.szName + "," + pad.szMapping;
    // Must precede the listing: a pad without a mapping is listed with the unknown subtype, not as
    // a gamepad. A negative result is an error, while 0 means that an existing mapping was
    // updated.
    ASSERT_GE(SDL_GameControllerAddMapping(mapping.c_str()), 0) << SDL_GetError();
    // A real pad's triggers rest at the bottom of their axes.
    if (pad.nRawLeftTrigger >= 0) {
        // A virtual axis starts at 0, the middle of its range, which would read as a trigger half
        // pressed.
        SDL_JoystickSetVirtualAxis(pVirtual, pad.nRawLeftTrigger, -32768);
        SDL_JoystickSetVirtualAxis(pVirtual, 5, -32768);
    }

    const std::vector<DIDEVICEINSTANCEA> devices = List();
    const DIDEVICEINSTANCEA* pInstance = Find(devices, pad.szName);
    ASSERT_NE(pInstance, nullptr) << "listed by its own name";
    EXPECT_EQ(GET_DIDEVICE_SUBTYPE(pInstance->dwDevType), DIDEVTYPEJOYSTICK_GAMEPAD);
    IDirectInputDevice7A* pDevice = Open(pInstance->guidInstance);
    ASSERT_NE(pDevice, nullptr);

    DIJOYSTATE state = Read(pDevice);
    EXPECT_EQ(state.rgdwPOV[0], 0xFFFFFFFFu) << "the D-pad centred";
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(state.rgbButtons[i], 0) << "button " << i;
    // The lowest raw value, -32768, becomes the -1000 that Open set as the bottom of the range.
    if (pad.nRawLeftTrigger >= 0) {
        EXPECT_EQ(state.lZ, -1000) << "a trigger at rest is at the bottom of its range";
        EXPECT_EQ(state.lRz, -1000);
    }

    // Pressed by raw number and checked by standard number: on the USB pad, raw 2 and 9 must read
    // as buttons 0 and 7.
    SDL_JoystickSetVirtualButton(pVirtual, pad.nRawA, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(pVirtual, pad.nRawStart, SDL_PRESSED);
    if (pad.bHatPad) {
        SDL_JoystickSetVirtualHat(pVirtual, 0, SDL_HAT_RIGHTDOWN);
    } else {
        // By that pad's mapping the positive halves of axes 0 and 1 are right and down, the same
        // direction as the hat above.
        SDL_JoystickSetVirtualAxis(pVirtual, 0, 32767);
        SDL_JoystickSetVirtualAxis(pVirtual, 1, 32767);
    }
    if (pad.nRawRightX >= 0) {
        SDL_JoystickSetVirtualAxis(pVirtual, pad.nRawRightX, -32768);
        SDL_JoystickSetVirtualAxis(pVirtual, pad.nRawLeftTrigger, 32767);
    }
    state = Read(pDevice);
    EXPECT_EQ(state.rgbButtons[0], 0x80) << "A is button 0";
    EXPECT_EQ(state.rgbButtons[7], 0x80) << "start is button 7";
    // On the USB pad raw button 2 is down now, but it is A, so it must not show through as button
    // 2.
    EXPECT_EQ(state.rgbButtons[2], 0);
    // A POV counts hundredths of a degree clockwise from up: 135 degrees is 13500.
    EXPECT_EQ(state.rgdwPOV[0], 13500u) << "right and down: an eighth past a quarter turn";
    if (pad.nRawRightX >= 0) {
        EXPECT_EQ(state.lRx, -1000) << "the right stick is Rx and Ry";
        EXPECT_EQ(state.lZ, 1000) << "the left trigger is Z, pressed fully";
        EXPECT_EQ(state.lX, 0) << "the left stick is apart from the right";
    } else {
        // Raw axis 0 is at its maximum here; passed on as a stick it would read 1000.
        EXPECT_EQ(state.lX, 0) << "a D-pad on axes is no stick";
    }

    // Some controls are let go while others are pressed, so the next read must show the present
    // state and nothing left from the last one.
    SDL_JoystickSetVirtualButton(pVirtual, pad.nRawA, SDL_RELEASED);
    SDL_JoystickSetVirtualButton(pVirtual, pad.nRawStart, SDL_RELEASED);
    SDL_JoystickSetVirtualButton(pVirtual, pad.nRawX, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(pVirtual, pad.nRawLeftShoulder, SDL_PRESSED);
    if (pad.bHatPad) {
        SDL_JoystickSetVirtualHat(pVirtual, 0, SDL_HAT_LEFTUP);
    } else {
        SDL_JoystickSetVirtualAxis(pVirtual, 0, -32768);
        SDL_JoystickSetVirtualAxis(pVirtual, 1, -32768);
    }
    state = Read(pDevice);
    EXPECT_EQ(state.rgbButtons[0], 0);
    EXPECT_EQ(state.rgbButtons[2], 0x80) << "X is button 2";
    EXPECT_EQ(state.rgbButtons[4], 0x80) << "the left shoulder is button 4";
    EXPECT_EQ(state.rgdwPOV[0], 31500u) << "left and up";
}

// Runs the test once for each row, so a further pad needs only a new row in kPads.
INSTANTIATE_TEST_SUITE_P(RealPads, WindowedGamepadLayout, ::testing::ValuesIn(kPads));

TEST_F(WindowedGamepads, TwoPadsArePluggedInAndOutByName)
{
    // The machine may have joysticks of its own, so the counts are compared with what was there
    // before.
    const size_t nBefore = List().size();
    SDL_Joystick* pFirst = Attach("Pad One", 2, 8, 1);
    SDL_Joystick* pSecond = Attach("Pad Two", 2, 8, 1);
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    std::vector<DIDEVICEINSTANCEA> devices = List();
    ASSERT_EQ(devices.size(), nBefore + 2);
    const DIDEVICEINSTANCEA* pOne = Find(devices, "Pad One");
    const DIDEVICEINSTANCEA* pTwo = Find(devices, "Pad Two");
    ASSERT_NE(pOne, nullptr);
    ASSERT_NE(pTwo, nullptr);
    EXPECT_EQ(GET_DIDEVICE_SUBTYPE(pOne->dwDevType), DIDEVTYPEJOYSTICK_UNKNOWN) << "no make SDL knows";
    EXPECT_NE(pOne->guidInstance, pTwo->guidInstance);
    // A copy, because pOne points into devices, which is assigned anew further down.
    const GUID guidFirst = pOne->guidInstance;
    IDirectInputDevice7A* pDeviceOne = Open(pOne->guidInstance);
    IDirectInputDevice7A* pDeviceTwo = Open(pTwo->guidInstance);
    ASSERT_NE(pDeviceOne, nullptr);
    ASSERT_NE(pDeviceTwo, nullptr);

    SDL_JoystickSetVirtualButton(pSecond, 5, SDL_PRESSED);
    EXPECT_EQ(Read(pDeviceOne).rgbButtons[5], 0) << "each pad reads its own";
    EXPECT_EQ(Read(pDeviceTwo).rgbButtons[5], 0x80);

    Detach(pFirst);
    // Called directly, since Read expects success. The first call after the unplugging reports the
    // loss and ends the acquisition, which the next call then shows.
    EXPECT_EQ(pDeviceOne->Poll(), DIERR_INPUTLOST) << "unplugged";
    DIJOYSTATE state;
    EXPECT_EQ(pDeviceOne->GetDeviceState(sizeof state, &state), DIERR_NOTACQUIRED) << "and no longer acquired";
    EXPECT_EQ(Read(pDeviceTwo).rgbButtons[5], 0x80) << "the other plays on";
    devices = List();
    EXPECT_EQ(devices.size(), nBefore + 1);
    EXPECT_EQ(Find(devices, "Pad One"), nullptr);

    // Same name and same controls as before, so only the instance GUID can tell the two pluggings
    // apart.
    SDL_Joystick* pAgain = Attach("Pad One", 2, 8, 1);
    ASSERT_NE(pAgain, nullptr);
    devices = List();
    const DIDEVICEINSTANCEA* pBack = Find(devices, "Pad One");
    ASSERT_NE(pBack, nullptr) << "plugged in again, found by a new listing";
    EXPECT_NE(pBack->guidInstance, guidFirst) << "a new plugging-in is a new instance";
}

TEST_F(WindowedGamepads, AnOddPadIsCutToWhatTheStateHolds)
{
    // SDL numbers a joystick's buttons in a byte: 255 is as many as it keeps apart.
    SDL_Joystick* pOdd = Attach("Odd Pad", 0, 255, 9);
    ASSERT_NE(pOdd, nullptr);
    const std::vector<DIDEVICEINSTANCEA> devices = List();
    const DIDEVICEINSTANCEA* pInstance = Find(devices, "Odd Pad");
    ASSERT_NE(pInstance, nullptr);
    // Not through Open, which expects the range to be set, while this pad has no axes to set it
    // on.
    IDirectInputDevice7A* pDevice = nullptr;
    ASSERT_EQ(m_pDI->CreateDeviceEx(pInstance->guidInstance, IID_IDirectInputDevice7A,
                                    reinterpret_cast<void**>(&pDevice), nullptr),
              DI_OK);
    m_devices.push_back(pDevice);
    ASSERT_EQ(pDevice->SetDataFormat(&c_dfDIJoystick), DI_OK);
    ASSERT_EQ(pDevice->SetCooperativeLevel(m_hWnd, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DI_OK);
    DIPROPRANGE range;
    std::memset(&range, 0, sizeof range);
    range.diph.dwSize = sizeof range;
    range.diph.dwHeaderSize = sizeof range.diph;
    // Addresses a single object by its place in the data format, here the X axis.
    range.diph.dwHow = DIPH_BYOFFSET;
    range.diph.dwObj = DIJOFS_X;
    range.lMin = -1000;
    range.lMax = 1000;
    EXPECT_EQ(pDevice->SetProperty(DIPROP_RANGE, &range.diph), DIERR_OBJECTNOTFOUND) << "no axes";
    ASSERT_EQ(pDevice->Acquire(), DI_OK);

    // On both sides of the limit: 31 is the last button the state holds and 32 the first it does
    // not. Likewise hat 3 is the last of its four and hat 8 lies beyond them.
    SDL_JoystickSetVirtualButton(pOdd, 31, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(pOdd, 32, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(pOdd, 254, SDL_PRESSED);
    SDL_JoystickSetVirtualHat(pOdd, 3, SDL_HAT_DOWN);
    SDL_JoystickSetVirtualHat(pOdd, 8, SDL_HAT_UP);
    // The state is read into a larger buffer, whose tail must stay untouched.
    struct {
        DIJOYSTATE state;
        unsigned char tail[64];
    } read;
    std::memset(&read, 0xCD, sizeof read);
    ASSERT_EQ(pDevice->Poll(), DI_OK);
    // The size passed is that of the state alone, so the device is not told of the tail.
    ASSERT_EQ(pDevice->GetDeviceState(sizeof read.state, &read.state), DI_OK);
    EXPECT_EQ(read.state.lX, 0);
    EXPECT_EQ(read.state.lY, 0);
    EXPECT_EQ(read.state.rgbButtons[31], 0x80) << "the 32 buttons the state holds";
    // Button 254 is down, and wrapped round at 32 it would land here, as 254 is 7 * 32 + 30.
    EXPECT_EQ(read.state.rgbButtons[30], 0);
    EXPECT_EQ(read.state.rgdwPOV[3], 18000u) << "the fourth hat, down";
    // Hat 8 is pushed up; wrapped round at four hats it would show here as 0 instead of centred.
    EXPECT_EQ(read.state.rgdwPOV[0], 0xFFFFFFFFu);
    for (unsigned char byte : read.tail)
        ASSERT_EQ(byte, 0xCD) << "nothing written past the state";

    // The larger state holds 128 buttons, and no more.
    IDirectInputDevice7A* pLarger = nullptr;
    // A second device for the same pad, while the first is still acquired; both use the
    // nonexclusive level.
    ASSERT_EQ(m_pDI->CreateDeviceEx(pInstance->guidInstance, IID_IDirectInputDevice7A,
                                    reinterpret_cast<void**>(&pLarger), nullptr),
              DI_OK);
    m_devices.push_back(pLarger);
    ASSERT_EQ(pLarger->SetDataFormat(&c_dfDIJoystick2), DI_OK);
    ASSERT_EQ(pLarger->SetCooperativeLevel(m_hWnd, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DI_OK);
    ASSERT_EQ(pLarger->Acquire(), DI_OK);
    // The last button the larger state holds. Buttons 32 and 254 are still down from before: the
    // first now fits, the second is still beyond the end.
    SDL_JoystickSetVirtualButton(pOdd, 127, SDL_PRESSED);
    struct {
        DIJOYSTATE2 state;
        unsigned char tail[64];
    } larger;
    std::memset(&larger, 0xCD, sizeof larger);
    ASSERT_EQ(pLarger->Poll(), DI_OK);
    ASSERT_EQ(pLarger->GetDeviceState(sizeof larger.state, &larger.state), DI_OK);
    EXPECT_EQ(larger.state.rgbButtons[32], 0x80);
    EXPECT_EQ(larger.state.rgbButtons[127], 0x80);
    // Here button 254 would land if it were wrapped round at 128.
    EXPECT_EQ(larger.state.rgbButtons[126], 0);
    EXPECT_EQ(larger.state.lVX, 0);
    for (unsigned char byte : larger.tail)
        ASSERT_EQ(byte, 0xCD) << "nothing written past the larger state";
}

}  // namespace
