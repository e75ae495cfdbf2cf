// The mouse's standard data format: DIMOUSESTATE, three relative axes and four
// buttons, described object by object as DirectInput does.

#include "win32/DirectInput.h"

#include <cstddef>

namespace {

const DWORD kAxis = DIDFT_AXIS | DIDFT_ANYINSTANCE;
const DWORD kButton = DIDFT_BUTTON | DIDFT_ANYINSTANCE;

DIOBJECTDATAFORMAT g_mouseObjects[] = {
    {&GUID_XAxis, DIMOFS_X, kAxis, 0},
    {&GUID_YAxis, DIMOFS_Y, kAxis, 0},
    {&GUID_ZAxis, DIMOFS_Z, kAxis | DIDFT_OPTIONAL, 0},
    {nullptr, DIMOFS_BUTTON0, kButton, 0},
    {nullptr, DIMOFS_BUTTON1, kButton, 0},
    {nullptr, DIMOFS_BUTTON2, kButton | DIDFT_OPTIONAL, 0},
    {nullptr, DIMOFS_BUTTON3, kButton | DIDFT_OPTIONAL, 0},
};

static_assert(sizeof(DIMOUSESTATE) == 16, "DIMOUSESTATE is 16 bytes");
static_assert(offsetof(DIMOUSESTATE, rgbButtons) == DIMOFS_BUTTON0, "the buttons follow the axes");

}  // namespace

extern "C" {

const DIDATAFORMAT c_dfDIMouse = {sizeof(DIDATAFORMAT),
                                  sizeof(DIOBJECTDATAFORMAT),
                                  DIDF_RELAXIS,
                                  sizeof(DIMOUSESTATE),
                                  DWORD(sizeof g_mouseObjects / sizeof g_mouseObjects[0]),
                                  g_mouseObjects};
}
