// The standard data formats: the keyboard's 256 key bytes and the
// joystick's DIJOYSTATE and DIJOYSTATE2, described object by object as
// DirectInput does.

#include "win32/DirectInput.h"

#include <array>
#include <cstddef>

namespace {

constexpr std::array<DIOBJECTDATAFORMAT, 256> MakeKeyboardObjects()
{
    std::array<DIOBJECTDATAFORMAT, 256> objects = {};
    for (DWORD i = 0; i < 256; ++i)
        objects[i] = DIOBJECTDATAFORMAT{&GUID_Key, i, DIDFT_BUTTON | DIDFT_OPTIONAL | DIDFT_MAKEINSTANCE(i), 0};
    return objects;
}

const DWORD kJoystickObjects = 6 + 2 + 4 + 32;

constexpr std::array<DIOBJECTDATAFORMAT, kJoystickObjects> MakeJoystickObjects()
{
    const DWORD dwAxis = DIDFT_AXIS | DIDFT_ANYINSTANCE | DIDFT_OPTIONAL;
    std::array<DIOBJECTDATAFORMAT, kJoystickObjects> objects = {{
        {&GUID_XAxis, DIJOFS_X, dwAxis, DIDOI_ASPECTPOSITION},
        {&GUID_YAxis, DIJOFS_Y, dwAxis, DIDOI_ASPECTPOSITION},
        {&GUID_ZAxis, DIJOFS_Z, dwAxis, DIDOI_ASPECTPOSITION},
        {&GUID_RxAxis, DIJOFS_RX, dwAxis, DIDOI_ASPECTPOSITION},
        {&GUID_RyAxis, DIJOFS_RY, dwAxis, DIDOI_ASPECTPOSITION},
        {&GUID_RzAxis, DIJOFS_RZ, dwAxis, DIDOI_ASPECTPOSITION},
        {&GUID_Slider, DIJOFS_SLIDER(0), dwAxis, DIDOI_ASPECTPOSITION},
        {&GUID_Slider, DIJOFS_SLIDER(1), dwAxis, DIDOI_ASPECTPOSITION},
    }};
    for (DWORD i = 0; i < 4; ++i)
        objects[8 + i] = DIOBJECTDATAFORMAT{&GUID_POV, DIJOFS_POV(i), DIDFT_POV | DIDFT_ANYINSTANCE | DIDFT_OPTIONAL,
                                            0};
    for (DWORD i = 0; i < 32; ++i)
        objects[12 + i] = DIOBJECTDATAFORMAT{nullptr, DIJOFS_BUTTON(i),
                                             DIDFT_BUTTON | DIDFT_ANYINSTANCE | DIDFT_OPTIONAL, 0};
    return objects;
}

// The eight axes of one aspect (position, velocity, acceleration or force), from an offset on.
constexpr void PutAxes(DIOBJECTDATAFORMAT* pObjects, DWORD dwOffset, DWORD dwAspect)
{
    const DWORD dwAxis = DIDFT_AXIS | DIDFT_ANYINSTANCE | DIDFT_OPTIONAL;
    const GUID* guids[8] = {&GUID_XAxis,  &GUID_YAxis,  &GUID_ZAxis,  &GUID_RxAxis,
                            &GUID_RyAxis, &GUID_RzAxis, &GUID_Slider, &GUID_Slider};
    for (DWORD i = 0; i < 8; ++i)
        pObjects[i] = DIOBJECTDATAFORMAT{guids[i], dwOffset + 4 * i, dwAxis, dwAspect};
}

const DWORD kJoystick2Objects = 8 + 4 + 128 + 3 * 8;

constexpr std::array<DIOBJECTDATAFORMAT, kJoystick2Objects> MakeJoystick2Objects()
{
    std::array<DIOBJECTDATAFORMAT, kJoystick2Objects> objects = {};
    PutAxes(&objects[0], DIJOFS_X, DIDOI_ASPECTPOSITION);
    for (DWORD i = 0; i < 4; ++i)
        objects[8 + i] = DIOBJECTDATAFORMAT{&GUID_POV, DIJOFS_POV(i), DIDFT_POV | DIDFT_ANYINSTANCE | DIDFT_OPTIONAL,
                                            0};
    for (DWORD i = 0; i < 128; ++i)
        objects[12 + i] = DIOBJECTDATAFORMAT{nullptr, DIJOFS_BUTTON(i),
                                             DIDFT_BUTTON | DIDFT_ANYINSTANCE | DIDFT_OPTIONAL, 0};
    PutAxes(&objects[140], offsetof(DIJOYSTATE2, lVX), DIDOI_ASPECTVELOCITY);
    PutAxes(&objects[148], offsetof(DIJOYSTATE2, lAX), DIDOI_ASPECTACCEL);
    PutAxes(&objects[156], offsetof(DIJOYSTATE2, lFX), DIDOI_ASPECTFORCE);
    return objects;
}

std::array<DIOBJECTDATAFORMAT, 256> g_keyboardObjects = MakeKeyboardObjects();
std::array<DIOBJECTDATAFORMAT, kJoystickObjects> g_joystickObjects = MakeJoystickObjects();
std::array<DIOBJECTDATAFORMAT, kJoystick2Objects> g_joystick2Objects = MakeJoystick2Objects();

static_assert(sizeof(DIJOYSTATE2) == 272, "DIJOYSTATE2 is 272 bytes");
static_assert(offsetof(DIJOYSTATE2, lVX) == DIJOFS_BUTTON(128), "the velocities follow the 128 buttons");

static_assert(sizeof(DIJOYSTATE) == 80, "DIJOYSTATE is 80 bytes");
static_assert(offsetof(DIJOYSTATE, rgbButtons) == DIJOFS_BUTTON(0), "buttons follow the points of view");

}  // namespace

extern "C" {

const DIDATAFORMAT c_dfDIKeyboard = {
    sizeof(DIDATAFORMAT),    sizeof(DIOBJECTDATAFORMAT), DIDF_RELAXIS, 256, DWORD(g_keyboardObjects.size()),
    g_keyboardObjects.data()};
const DIDATAFORMAT c_dfDIJoystick = {sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT),      DIDF_ABSAXIS,
                                     sizeof(DIJOYSTATE),   DWORD(g_joystickObjects.size()), g_joystickObjects.data()};
const DIDATAFORMAT c_dfDIJoystick2 = {
    sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT),       DIDF_ABSAXIS,
    sizeof(DIJOYSTATE2),  DWORD(g_joystick2Objects.size()), g_joystick2Objects.data()};
}
