// The windowed backend's input for real, without a display: SDL's dummy video
// driver gives the window, SDL's virtual joystick the joystick, and key
// events pushed into SDL's queue the keyboard. The dummy driver gives no
// window the focus, so the devices here cooperate in the background.

#include "World.h"
#include "host/HostControl.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// These cases drive the windowed backend where there is no display: SDL's
// dummy video driver stands in for one, chosen before SDL first starts.
[[maybe_unused]] const int g_nDummyVideo = setenv("SDL_VIDEODRIVER", "dummy", 0);

// Gives the cases a DirectInput object and a plain window, then checks that nothing DirectInput
// made is left alive. A case stages input on SDL's side, by setting a virtual joystick's controls
// or queueing key events, and reads it back through a DirectInput device from CreateDevice. The
// device takes up that input only when it is polled or its state is read, so the order is stage,
// read, compare. A case has to release its own device before it ends, because TearDown counts the
// live objects.
class WindowedInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fatal check comes first because the rest means nothing on another backend: SDL
        // events and virtual joysticks would not be what the devices read.
        ASSERT_STREQ(host::GetBackendName(), "windowed");
        const std::string name = std::string("windowed-") +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_hWnd = test::CreatePlainWindow(name.c_str());
        ASSERT_NE(m_hWnd, nullptr) << "SDL_VIDEODRIVER=dummy gives a window without a display";
        ASSERT_EQ(DirectInputCreateEx(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput7A,
                                      reinterpret_cast<void**>(&m_pDI), nullptr),
                  DI_OK);
    }
    // GoogleTest runs this even after a fatal failure in SetUp, so either pointer may still be
    // null here.
    void TearDown() override
    {
        if (m_pDI != nullptr)
            m_pDI->Release();
        if (m_hWnd != nullptr)
            DestroyWindow(m_hWnd);
        // A device that a case did not release is counted here too, so a case that stops early at
        // a fatal check may fail a second time on this line.
        EXPECT_EQ(host::GetLiveDirectInputObjects(), 0);
    }

    // Enumerates afresh at each call, so comparing two listings shows a joystick plugged in or
    // pulled out between them.
    std::vector<DIDEVICEINSTANCEA> ListJoysticks()
    {
        std::vector<DIDEVICEINSTANCEA> devices;
        // A lambda without captures converts to the plain callback pointer that EnumDevices takes,
        // so the vector has to travel through the context pointer. The whole structure is copied
        // because the pointer belongs to the enumeration.
        auto collect = [](LPCDIDEVICEINSTANCEA pInstance, LPVOID pContext) -> BOOL {
            static_cast<std::vector<DIDEVICEINSTANCEA>*>(pContext)->push_back(*pInstance);
            return DIENUM_CONTINUE;
        };
        EXPECT_EQ(m_pDI->EnumDevices(DIDEVTYPE_JOYSTICK, collect, &devices, DIEDFL_ATTACHEDONLY), DI_OK);
        return devices;
    }

    // SDL's device index shifts as joysticks come and go, while the instance id stays with one
    // joystick from attaching to detaching. Detaching wants the index, so it is looked up from the
    // id at that moment; -1 means no attached joystick has the id.
    static int DeviceIndexOf(SDL_JoystickID id)
    {
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id)
                return i;
        }
        return -1;
    }

    // Leaves the device ready but not acquired, so a case can still set properties that need the
    // data format and must come before Acquire. The caller owns the returned reference. On failure
    // the result is null and the expectation has already been recorded, so callers check for null
    // before going on.
    IDirectInputDevice7A* CreateDevice(const GUID& guid, const DIDATAFORMAT& format)
    {
        IDirectInputDevice7A* pDevice = nullptr;
        EXPECT_EQ(m_pDI->CreateDeviceEx(guid, IID_IDirectInputDevice7A, reinterpret_cast<void**>(&pDevice), nullptr),
                  DI_OK);
        if (pDevice == nullptr)
            return nullptr;
        EXPECT_EQ(pDevice->SetDataFormat(&format), DI_OK);
        EXPECT_EQ(pDevice->SetCooperativeLevel(m_hWnd, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DI_OK);
        return pDevice;
    }

    HWND m_hWnd = nullptr;
    IDirectInput7A* m_pDI = nullptr;
};

TEST_F(WindowedInput, SdlsVirtualJoystickIsReadThroughDirectInput)
{
    // SDL counts the starts of a subsystem, so this one is paired with the SDL_QuitSubSystem at
    // the end and keeps the virtual joystick usable whatever the backend does with its own.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
    // The machine may have real joysticks attached, so the later listings are compared with this
    // count and not with 0 or 1.
    const size_t nBefore = ListJoysticks().size();
    // A joystick of no make SDL knows as a game controller: read as its raw controls.
    const int nIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 12, 1);
    ASSERT_GE(nIndex, 0) << SDL_GetError();
    // The calls that set virtual controls take an open joystick, not the index that attaching
    // returned.
    SDL_Joystick* pVirtual = SDL_JoystickOpen(nIndex);
    ASSERT_NE(pVirtual, nullptr);
    const SDL_JoystickID id = SDL_JoystickInstanceID(pVirtual);

    const std::vector<DIDEVICEINSTANCEA> joysticks = ListJoysticks();
    ASSERT_EQ(joysticks.size(), nBefore + 1) << "plugged in after DirectInput started, found at the next listing";
    // The joystick attached last is expected at the end of the listing; the name check below
    // confirms that it is the right one.
    const DIDEVICEINSTANCEA& instance = joysticks.back();
    EXPECT_EQ(std::string(instance.tszInstanceName), SDL_JoystickName(pVirtual));
    IDirectInputDevice7A* pDevice = CreateDevice(instance.guidInstance, c_dfDIJoystick);
    ASSERT_NE(pDevice, nullptr);
    DIPROPRANGE range;
    std::memset(&range, 0, sizeof range);
    range.diph.dwSize = sizeof range;
    // DirectInput wants two sizes: dwSize for the whole property structure and dwHeaderSize for
    // the header alone.
    range.diph.dwHeaderSize = sizeof range.diph;
    // By offset, dwObj names a control by its place in the data format, so this works only because
    // CreateDevice has already set c_dfDIJoystick.
    range.diph.dwHow = DIPH_BYOFFSET;
    range.lMin = -1000;
    range.lMax = 1000;
    for (DWORD dwAxis : {DWORD(DIJOFS_X), DWORD(DIJOFS_Y)}) {
        range.diph.dwObj = dwAxis;
        EXPECT_EQ(pDevice->SetProperty(DIPROP_RANGE, &range.diph), DI_OK);
    }
    // The joystick was attached with 2 axes, 12 buttons and 1 hat, so the format's Z has no
    // control behind it and the range is refused.
    range.diph.dwObj = DIJOFS_Z;
    EXPECT_EQ(pDevice->SetProperty(DIPROP_RANGE, &range.diph), DIERR_OBJECTNOTFOUND) << "two axes only";
    ASSERT_EQ(pDevice->Acquire(), DI_OK);

    // SDL keeps values set on a virtual joystick until its next joystick update, so the Poll below
    // has to bring one about before the state is read. The raw ends -32768 and 32767 must land
    // exactly on the range's ends, -1000 and 1000.
    SDL_JoystickSetVirtualAxis(pVirtual, 0, -32768);
    SDL_JoystickSetVirtualAxis(pVirtual, 1, 32767);
    SDL_JoystickSetVirtualButton(pVirtual, 3, SDL_PRESSED);
    SDL_JoystickSetVirtualHat(pVirtual, 0, SDL_HAT_RIGHT);
    ASSERT_EQ(pDevice->Poll(), DI_OK);
    DIJOYSTATE state;
    ASSERT_EQ(pDevice->GetDeviceState(sizeof state, &state), DI_OK);
    EXPECT_EQ(state.lX, -1000);
    EXPECT_EQ(state.lY, 1000);
    EXPECT_EQ(state.rgbButtons[3], 0x80);
    // The button beside the pressed one shows that the index is not off by one.
    EXPECT_EQ(state.rgbButtons[2], 0);
    // DirectInput gives a hat's direction in hundredths of a degree clockwise from up, so 90
    // degrees reads 9000.
    EXPECT_EQ(state.rgdwPOV[0], 9000u) << "right is a quarter turn";

    // The raw middle 0 must come out as exactly 0, without a rounding step to either side,
    // although the raw range has one more value below zero than above.
    SDL_JoystickSetVirtualAxis(pVirtual, 0, 0);
    SDL_JoystickSetVirtualButton(pVirtual, 3, SDL_RELEASED);
    ASSERT_EQ(pDevice->Poll(), DI_OK);
    ASSERT_EQ(pDevice->GetDeviceState(sizeof state, &state), DI_OK);
    EXPECT_EQ(state.lX, 0);
    EXPECT_EQ(state.rgbButtons[3], 0);

    SDL_JoystickClose(pVirtual);
    // The test's own handle is closed first, and the index is looked up now because it may differ
    // from the one attaching returned.
    ASSERT_EQ(SDL_JoystickDetachVirtual(DeviceIndexOf(id)), 0);
    EXPECT_EQ(pDevice->Poll(), DIERR_INPUTLOST) << "unplugged";
    EXPECT_EQ(ListJoysticks().size(), nBefore);
    pDevice->Release();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

// Queues one key event. Pushing an event does not change SDL's own keyboard or modifier state, so
// what the device reports must come from the event itself, and Alt has to be passed in nModifiers
// as well as pressed. Only the scancode is filled in; the key symbol stays 0.
void PushKey(SDL_Scancode scancode, bool bDown, Uint16 nModifiers = KMOD_NONE)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = bDown ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = bDown ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = nModifiers;
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on an error.
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

TEST_F(WindowedInput, TheHostsFullScreenKeysAreNotTheProgramsKeys)
{
    IDirectInputDevice7A* pKeyboard = CreateDevice(GUID_SysKeyboard, c_dfDIKeyboard);
    ASSERT_NE(pKeyboard, nullptr);
    ASSERT_EQ(pKeyboard->Acquire(), DI_OK);
    BYTE state[256];

    PushKey(SDL_SCANCODE_LALT, true, KMOD_LALT);
    PushKey(SDL_SCANCODE_RETURN, true, KMOD_LALT);
    ASSERT_EQ(pKeyboard->GetDeviceState(sizeof state, state), DI_OK);
    EXPECT_EQ(state[DIK_LMENU], 0x80) << "Alt alone is the program's";
    EXPECT_EQ(state[DIK_RETURN], 0x00) << "Alt+Enter is the host's";
    // Alt goes up before Enter, so the release of Enter arrives without the modifier. It must
    // still leave Enter up in the program's state.
    PushKey(SDL_SCANCODE_LALT, false);
    PushKey(SDL_SCANCODE_RETURN, false);
    ASSERT_EQ(pKeyboard->GetDeviceState(sizeof state, state), DI_OK);
    EXPECT_EQ(state[DIK_RETURN], 0x00);
    EXPECT_EQ(state[DIK_LMENU], 0x00);

    PushKey(SDL_SCANCODE_F11, true);
    ASSERT_EQ(pKeyboard->GetDeviceState(sizeof state, state), DI_OK);
    EXPECT_EQ(state[DIK_F11], 0x00) << "F11 is the host's";
    PushKey(SDL_SCANCODE_F11, false);

    // Enter alone, and Enter held when Alt comes, stay the program's.
    PushKey(SDL_SCANCODE_RETURN, true);
    ASSERT_EQ(pKeyboard->GetDeviceState(sizeof state, state), DI_OK);
    EXPECT_EQ(state[DIK_RETURN], 0x80);
    PushKey(SDL_SCANCODE_LALT, true, KMOD_LALT);
    // This stands for a key repeat: Enter is already down as the program's key, so a further press
    // under Alt must not take it away.
    PushKey(SDL_SCANCODE_RETURN, true, KMOD_LALT);
    ASSERT_EQ(pKeyboard->GetDeviceState(sizeof state, state), DI_OK);
    EXPECT_EQ(state[DIK_RETURN], 0x80);
    // The release comes while Alt is held. If it were taken for part of the host's Alt+Enter, the
    // program would see Enter stuck down.
    PushKey(SDL_SCANCODE_RETURN, false, KMOD_LALT);
    PushKey(SDL_SCANCODE_LALT, false);
    ASSERT_EQ(pKeyboard->GetDeviceState(sizeof state, state), DI_OK);
    EXPECT_EQ(state[DIK_RETURN], 0x00);
    pKeyboard->Release();
}

TEST_F(WindowedInput, KeyEventsMakeTheKeyboardStateInTheirOrder)
{
    IDirectInputDevice7A* pKeyboard = CreateDevice(GUID_SysKeyboard, c_dfDIKeyboard);
    ASSERT_NE(pKeyboard, nullptr);
    ASSERT_EQ(pKeyboard->Acquire(), DI_OK);
    BYTE state[256];

    PushKey(SDL_SCANCODE_Z, true);
    ASSERT_EQ(pKeyboard->GetDeviceState(sizeof state, state), DI_OK);
    EXPECT_EQ(state[DIK_Z], 0x80);

    PushKey(SDL_SCANCODE_Z, false);
    PushKey(SDL_SCANCODE_X, true);
    ASSERT_EQ(pKeyboard->GetDeviceState(sizeof state, state), DI_OK);
    EXPECT_EQ(state[DIK_Z], 0x00);
    EXPECT_EQ(state[DIK_X], 0x80) << "held across the read";

    // Both events are taken up by one read and applied in order, so the later one decides: C ends
    // up.
    PushKey(SDL_SCANCODE_C, true);
    PushKey(SDL_SCANCODE_C, false);
    ASSERT_EQ(pKeyboard->GetDeviceState(sizeof state, state), DI_OK);
    EXPECT_EQ(state[DIK_C], 0x00) << "pressed and let go between two reads";
    EXPECT_EQ(state[DIK_X], 0x80);
    // X must be up before the cases below, which expect exactly one key down in the whole array.
    PushKey(SDL_SCANCODE_X, false);

    struct Case {
        SDL_Scancode scancode;
        int nKey;
    };
    // Pairs that are easy to mix up: the two Enter keys, the right-hand Ctrl, the arrows and page
    // keys against the number pad, and keys found only on some layouts.
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, DIK_ESCAPE}, {SDL_SCANCODE_A, DIK_A},
        {SDL_SCANCODE_RETURN, DIK_RETURN}, {SDL_SCANCODE_KP_ENTER, DIK_NUMPADENTER},
        {SDL_SCANCODE_UP, DIK_UP},         {SDL_SCANCODE_RCTRL, DIK_RCONTROL},
        {SDL_SCANCODE_F12, DIK_F12},       {SDL_SCANCODE_KP_DIVIDE, DIK_DIVIDE},
        {SDL_SCANCODE_LGUI, DIK_LWIN},     {SDL_SCANCODE_INTERNATIONAL3, DIK_YEN},
        {SDL_SCANCODE_GRAVE, DIK_GRAVE},   {SDL_SCANCODE_NONUSBACKSLASH, DIK_OEM_102},
        {SDL_SCANCODE_PAGEDOWN, DIK_NEXT}, {SDL_SCANCODE_KP_0, DIK_NUMPAD0},
    };
    for (const Case& c : cases) {
        PushKey(c.scancode, true);
        ASSERT_EQ(pKeyboard->GetDeviceState(sizeof state, state), DI_OK);
        // Counting all 256 entries catches a key that also sets a second one, such as the number
        // pad's Enter showing up as the main Enter too.
        int nDown = 0;
        for (BYTE nByte : state)
            nDown += nByte != 0 ? 1 : 0;
        EXPECT_EQ(state[c.nKey], 0x80) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(nDown, 1) << SDL_GetScancodeName(c.scancode) << " is one key";
        // This release is read together with the next case's press, so the count there is 1 again
        // and not 2.
        PushKey(c.scancode, false);
    }
    // Takes up the last release, that of the number pad's 0, which no further case would read.
    ASSERT_EQ(pKeyboard->GetDeviceState(sizeof state, state), DI_OK);
    pKeyboard->Release();
}

}  // namespace
