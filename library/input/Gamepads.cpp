// Every attached pad, each in a slot of its own: DirectInput's joysticks
// looked for now and then, each read once per frame, and the frame's edges
// answered from this frame's state and the last.

#include "quorvelLibrary.h"

#include <cstring>
#include <vector>

namespace quorvelLibrary {

namespace {

// Pads are shared with other programs and report only while the window is in front.
const DWORD kCooperation = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND;

// A pad at rest: every axis in the middle, no button down, the hats centred.
DIJOYSTATE RestingState()
{
    DIJOYSTATE state;
    std::memset(&state, 0, sizeof state);
    for (DWORD& dwPov : state.rgdwPOV)
        dwPov = 0xFFFFFFFF;
    return state;
}

bool IsCentred(DWORD dwPov)
{
    // Some drivers centre the low word alone.
    return (dwPov & 0xFFFF) == 0xFFFF;
}

BOOL CALLBACK CollectPad(const DIDEVICEINSTANCEA* pInstance, void* pContext)
{
    static_cast<std::vector<DIDEVICEINSTANCEA>*>(pContext)->push_back(*pInstance);
    return DIENUM_CONTINUE;
}

}  // namespace

CGamepads::CGamepads() : m_pDI(nullptr), m_nFramesToSearch(1)
{
    for (SPad& pad : m_pads) {
        pad.m_pDevice = nullptr;
        std::memset(&pad.m_guidInstance, 0, sizeof pad.m_guidInstance);
        pad.m_bStandard = false;
        pad.m_bPlugged = false;
        pad.m_bUnplugged = false;
        pad.m_state = RestingState();
        pad.m_oldState = pad.m_state;
    }
}

CGamepads::~CGamepads()
{
    for (SPad& pad : m_pads) {
        if (pad.m_pDevice != nullptr)
            pad.m_pDevice->Release();
    }
    if (m_pDI != nullptr)
        m_pDI->Release();
}

void CGamepads::Init()
{
    if (m_pDI != nullptr)
        return;
    if (FAILED(DirectInputCreateEx(GetHInstance(), DIRECTINPUT_VERSION, IID_IDirectInput7A,
                                   reinterpret_cast<void**>(&m_pDI), nullptr))) {
        m_pDI = nullptr;
        OutputDebugStringA("CGamepads: DirectInputCreateEx FAILED\n");
        return;
    }
    m_nFramesToSearch = 1;
}

void CGamepads::Search()
{
    std::vector<DIDEVICEINSTANCEA> found;
    if (FAILED(m_pDI->EnumDevices(DIDEVTYPE_JOYSTICK, CollectPad, &found, DIEDFL_ATTACHEDONLY)))
        return;
    for (SPad& pad : m_pads) {
        if (pad.m_pDevice == nullptr)
            continue;
        bool bThere = false;
        for (const DIDEVICEINSTANCEA& instance : found)
            bThere = bThere || instance.guidInstance == pad.m_guidInstance;
        if (!bThere)
            Unplug(pad);
    }
    for (const DIDEVICEINSTANCEA& instance : found) {
        bool bKnown = false;
        for (const SPad& pad : m_pads)
            bKnown = bKnown || (pad.m_pDevice != nullptr && instance.guidInstance == pad.m_guidInstance);
        if (!bKnown)
            Plug(instance);
    }
}

void CGamepads::Plug(const DIDEVICEINSTANCEA& instance)
{
    SPad* pSlot = nullptr;
    for (SPad& pad : m_pads) {
        // A slot left in this frame is taken again only from the next, so
        // that its unplugging is seen.
        if (pad.m_pDevice == nullptr && !pad.m_bUnplugged) {
            pSlot = &pad;
            break;
        }
    }
    if (pSlot == nullptr)
        return;
    IDirectInputDevice7A* pDevice = nullptr;
    if (FAILED(m_pDI->CreateDeviceEx(instance.guidInstance, IID_IDirectInputDevice7A,
                                     reinterpret_cast<void**>(&pDevice), nullptr)) ||
        pDevice == nullptr)
        return;
    DIPROPRANGE range;
    std::memset(&range, 0, sizeof range);
    range.diph.dwSize = sizeof range;
    range.diph.dwHeaderSize = sizeof range.diph;
    range.diph.dwHow = DIPH_DEVICE;
    range.lMin = -1000;
    range.lMax = 1000;
    // A pad that cannot be read in the standard format is left alone; the
    // next search tries it again. A pad without axes may refuse a range,
    // and its buttons still count.
    if (FAILED(pDevice->SetDataFormat(&c_dfDIJoystick)) ||
        FAILED(pDevice->SetCooperativeLevel(GetHWnd(), kCooperation))) {
        pDevice->Release();
        return;
    }
    pDevice->SetProperty(DIPROP_RANGE, &range.diph);
    pSlot->m_pDevice = pDevice;
    pSlot->m_guidInstance = instance.guidInstance;
    pSlot->m_name = instance.tszInstanceName;
    pSlot->m_bStandard = GET_DIDEVICE_SUBTYPE(instance.dwDevType) == DIDEVTYPEJOYSTICK_GAMEPAD;
    pSlot->m_bPlugged = true;
    pSlot->m_state = RestingState();
    pSlot->m_oldState = pSlot->m_state;
}

void CGamepads::Unplug(SPad& pad)
{
    pad.m_pDevice->Release();
    pad.m_pDevice = nullptr;
    pad.m_name.clear();
    pad.m_bStandard = false;
    pad.m_bUnplugged = true;
    pad.m_bPlugged = false;
    pad.m_state = RestingState();
}

bool CGamepads::Read(SPad& pad)
{
    pad.m_pDevice->Acquire();
    if (FAILED(pad.m_pDevice->Poll()))
        return false;
    DIJOYSTATE state;
    if (FAILED(pad.m_pDevice->GetDeviceState(sizeof state, &state)))
        return false;
    pad.m_state = state;
    return true;
}

void CGamepads::Exec()
{
    if (m_pDI == nullptr)
        return;
    for (SPad& pad : m_pads) {
        pad.m_bPlugged = false;
        pad.m_bUnplugged = false;
        pad.m_oldState = pad.m_state;
    }
    bool bSearch = --m_nFramesToSearch <= 0;
    // A pad that does not answer makes a search at once, and the pads that
    // search finds are read in the same frame.
    for (int nRound = 0; nRound < 2; ++nRound) {
        if (bSearch) {
            Search();
            m_nFramesToSearch = kSearchFrames;
        }
        bSearch = false;
        for (SPad& pad : m_pads) {
            if (pad.m_pDevice != nullptr && (nRound == 0 || pad.m_bPlugged) && !Read(pad))
                bSearch = true;
        }
        if (!bSearch)
            break;
    }
}

const CGamepads::SPad* CGamepads::Find(int nPad) const
{
    return nPad >= 0 && nPad < kSlots ? &m_pads[nPad] : nullptr;
}

int CGamepads::GetCount() const
{
    int nCount = 0;
    for (const SPad& pad : m_pads)
        nCount += pad.m_pDevice != nullptr ? 1 : 0;
    return nCount;
}

bool CGamepads::IsConnected(int nPad) const
{
    const SPad* pPad = Find(nPad);
    return pPad != nullptr && pPad->m_pDevice != nullptr;
}

bool CGamepads::IsPlugged(int nPad) const
{
    const SPad* pPad = Find(nPad);
    return pPad != nullptr && pPad->m_bPlugged;
}

bool CGamepads::IsUnplugged(int nPad) const
{
    const SPad* pPad = Find(nPad);
    return pPad != nullptr && pPad->m_bUnplugged;
}

const char* CGamepads::GetName(int nPad) const
{
    const SPad* pPad = Find(nPad);
    return pPad != nullptr ? pPad->m_name.c_str() : "";
}

bool CGamepads::IsStandard(int nPad) const
{
    const SPad* pPad = Find(nPad);
    return pPad != nullptr && pPad->m_bStandard;
}

long CGamepads::GetAxis(int nPad, int nAxis) const
{
    const SPad* pPad = Find(nPad);
    if (pPad == nullptr || pPad->m_pDevice == nullptr || nAxis < 0 || nAxis >= kAxes)
        return 0;
    const DIJOYSTATE& state = pPad->m_state;
    const LONG axes[kAxes] = {state.lX,  state.lY,  state.lZ,           state.lRx,
                              state.lRy, state.lRz, state.rglSlider[0], state.rglSlider[1]};
    return axes[nAxis];
}

bool CGamepads::IsButtonDown(int nPad, int nButton) const
{
    const SPad* pPad = Find(nPad);
    return pPad != nullptr && nButton >= 0 && nButton < kButtons && (pPad->m_state.rgbButtons[nButton] & 0x80) != 0;
}

bool CGamepads::IsButtonPressed(int nPad, int nButton) const
{
    return IsButtonDown(nPad, nButton) && (m_pads[nPad].m_oldState.rgbButtons[nButton] & 0x80) == 0;
}

bool CGamepads::IsButtonReleased(int nPad, int nButton) const
{
    const SPad* pPad = Find(nPad);
    return pPad != nullptr && nButton >= 0 && nButton < kButtons && (pPad->m_state.rgbButtons[nButton] & 0x80) == 0 &&
           (pPad->m_oldState.rgbButtons[nButton] & 0x80) != 0;
}

long CGamepads::GetPovAngle(int nPad) const
{
    const SPad* pPad = Find(nPad);
    if (pPad == nullptr || IsCentred(pPad->m_state.rgdwPOV[0]))
        return -1;
    return long(pPad->m_state.rgdwPOV[0] % 36000);
}

unsigned char CGamepads::GetPovDirection(int nPad) const
{
    const long lAngle = GetPovAngle(nPad);
    if (lAngle < 0)
        return 0;
    // An angle between two eighths of a turn counts as the nearer.
    const long lEighth = ((lAngle + 2250) / 4500) % 8;
    static const unsigned char kDirections[8] = {1, 1 | 8, 8, 2 | 8, 2, 2 | 4, 4, 1 | 4};
    return kDirections[lEighth];
}

}  // namespace quorvelLibrary
