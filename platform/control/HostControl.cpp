// The host's controls: the live-object registry's counts, and the headless
// backend's controls for tests, by the Windows handles that programs know.

#include "host/HostControl.h"

#include "backend_interface/Backend.h"
#include "backends/headless/HeadlessControls.h"
#include "core/Failures.h"
#include "core/LiveObjects.h"
#include "win32/User32.h"
#include "winmm/WinmmHost.h"

namespace host {

namespace {

// Takes the capture by value, so that its pixels can be moved into the image instead of copied.
SImage ToImage(SCapture capture)
{
    SImage image;
    image.m_nWidth = capture.m_nWidth;
    image.m_nHeight = capture.m_nHeight;
    image.m_pixels = std::move(capture.m_pixels);
    return image;
}

// Only a cast: it does not check that the window exists. The functions that read a window's
// picture or icon call IsWindow first.
WindowId IdOf(HWND hWnd)
{
    return WindowId(hWnd);
}

}  // namespace

const char* GetBackendName()
{
    return GetBackend().GetName();
}

unsigned GetTimerPeriodRequests()
{
    return CountTimerPeriodRequests();
}

int GetLiveDirectDrawObjects()
{
    return CLiveObjects::Count(EObjectFamily::kDirectDraw);
}

int GetLiveGdiObjects()
{
    return CLiveObjects::Count(EObjectFamily::kGdi);
}

int GetLiveDirectInputObjects()
{
    return CLiveObjects::Count(EObjectFamily::kDirectInput);
}

int GetLiveDirectSoundObjects()
{
    return CLiveObjects::Count(EObjectFamily::kDirectSound);
}

// Under another backend the answer is a default SImage, not an error.
SImage CaptureScreen()
{
    IHeadlessControls* pControls = GetHeadlessControls();
    return pControls != nullptr ? ToImage(pControls->CaptureScreen()) : SImage();
}

SImage CaptureWindow(HWND hWnd)
{
    IHeadlessControls* pControls = GetHeadlessControls();
    // A null or destroyed handle is stopped here and gives the same default image as a missing
    // headless backend, so a caller cannot tell the two apart by the result.
    return pControls != nullptr && IsWindow(hWnd) ? ToImage(pControls->CaptureWindow(IdOf(hWnd))) : SImage();
}

SImage GetWindowIcon(HWND hWnd)
{
    IHeadlessControls* pControls = GetHeadlessControls();
    if (pControls == nullptr || !IsWindow(hWnd))
        return SImage();
    SIcon icon = pControls->GetWindowIcon(IdOf(hWnd));
    SImage image;
    image.m_nWidth = icon.m_nWidth;
    image.m_nHeight = icon.m_nHeight;
    // Copies element by element, so the icon's pixel container need not be of the image's type, as
    // the move in ToImage requires.
    image.m_pixels.assign(icon.m_pixels.begin(), icon.m_pixels.end());
    return image;
}

bool SavePng(const SImage& image, const char* szPath)
{
    // Refuses an image without area before its pixels are touched.
    if (image.m_nWidth <= 0 || image.m_nHeight <= 0 || szPath == nullptr)
        return false;
    // Rows lie end to end without padding: a width of 640 gives a pitch of 2560 bytes.
    return WritePng(szPath, image.m_pixels.data(), int(image.m_nWidth), int(image.m_nHeight),
                    size_t(image.m_nWidth) * sizeof(DWORD));
}

namespace headless {

namespace {

// Each control does nothing, or answers 0, unless the headless backend is in use.
template <typename F>
void Control(F f)
{
    if (IHeadlessControls* pControls = GetHeadlessControls())
        f(*pControls);
}

// T appears only as the result, so each caller has to name it. T() is then the answer without a
// headless backend: 0, false or an empty string.
template <typename T, typename F>
T Ask(F f)
{
    IHeadlessControls* pControls = GetHeadlessControls();
    return pControls != nullptr ? f(*pControls) : T();
}

}  // namespace

// Tells a real 0 or false from the answer that Ask makes up when there is no headless backend.
bool IsActive()
{
    return GetHeadlessControls() != nullptr;
}

void SetClock(DWORD dwMilliseconds)
{
    Control([=](IHeadlessControls& controls) { controls.SetClock(dwMilliseconds); });
}

DWORD GetClock()
{
    return Ask<DWORD>([](IHeadlessControls& controls) { return controls.PeekClock(); });
}

void AdvanceClock(DWORD dwMilliseconds)
{
    Control([=](IHeadlessControls& controls) { controls.AdvanceClock(dwMilliseconds); });
}

void ScriptClockReadings(const DWORD* pReadings, size_t nCount)
{
    // Captures the pointer, not the readings, so the caller's array must outlive this call.
    Control([=](IHeadlessControls& controls) { controls.ScriptClockReadings(pReadings, nCount); });
}

uint64_t GetClockReadCount()
{
    return Ask<uint64_t>([](IHeadlessControls& controls) { return controls.GetClockReadCount(); });
}

uint64_t GetSleptMilliseconds()
{
    return Ask<uint64_t>([](IHeadlessControls& controls) { return controls.GetSleptMilliseconds(); });
}

void FailNextCalls(const char* szCall, unsigned nCount, HRESULT hrResult)
{
    // The qualified name reaches the outer function; unqualified, the lookup would stop at this
    // namespace.
    host::FailNextCalls(szCall, nCount, hrResult);
}

void ClearFailures()
{
    // Without host:: this would call itself without end.
    host::ClearFailures();
}

void SetDesktop(const RECT& rcDesktop, const RECT& rcWorkArea, int nBitsPerPixel)
{
    // Capturing by reference works because Control runs the lambda before it returns, while the
    // caller's rectangles still exist.
    Control([&](IHeadlessControls& controls) {
        controls.SetDesktop(SRect{rcDesktop.left, rcDesktop.top, rcDesktop.right, rcDesktop.bottom},
                            SRect{rcWorkArea.left, rcWorkArea.top, rcWorkArea.right, rcWorkArea.bottom},
                            nBitsPerPixel == 16 ? EPixelFormat::kRgb565 : EPixelFormat::kXrgb8888);
    });
}

void SetFrameExtents(LONG nLeft, LONG nTop, LONG nRight, LONG nBottom)
{
    Control([=](IHeadlessControls& controls) {
        // The extents end with this lambda, so the backend has to copy them during the call and
        // not keep the address.
        const SFrameExtents extents{nLeft, nTop, nRight, nBottom};
        controls.SetFrameExtents(&extents);
    });
}

void ClearFrameExtents()
{
    // Null is how the backend is told that no extents are set, as distinct from four extents of 0.
    Control([](IHeadlessControls& controls) { controls.SetFrameExtents(nullptr); });
}

// Chooses between the two 16-bit layouts only; the desktop's depth is given through SetDesktop.
void SetSixteenBitFormat555(bool b555)
{
    Control([=](IHeadlessControls& controls) {
        controls.SetSixteenBitFormat(b555 ? EPixelFormat::kRgb555 : EPixelFormat::kRgb565);
    });
}

// A null handle is passed on as well: the script's "focus off" uses it to take the focus from the
// main window.
void MoveFocusTo(HWND hWnd)
{
    Control([=](IHeadlessControls& controls) { controls.MoveFocusTo(IdOf(hWnd)); });
}

void RequestClose(HWND hWnd)
{
    Control([=](IHeadlessControls& controls) { controls.RequestClose(IdOf(hWnd)); });
}

void LoseSurfaces()
{
    Control([](IHeadlessControls& controls) { controls.LoseDisplay(); });
}

unsigned GetPresentedFrames()
{
    return Ask<unsigned>([](IHeadlessControls& controls) { return controls.GetPresentedFrames(); });
}

void EndRunsLeftRunning()
{
    Control([](IHeadlessControls& controls) { controls.EndRunsLeftRunning(); });
}

unsigned GetEventWaits()
{
    return Ask<unsigned>([](IHeadlessControls& controls) { return controls.GetEventWaits(); });
}

std::string TakeDebugOutput()
{
    return Ask<std::string>([](IHeadlessControls& controls) { return controls.TakeDebugOutput(); });
}

void SetKeyState(int nKeyCode, BYTE nState)
{
    Control([=](IHeadlessControls& controls) { controls.SetKey(nKeyCode, nState); });
}

void PressKey(int nKeyCode)
{
    // The high bit marks a key as down, as in DirectInput's keyboard state. This sends the down
    // half only; a full stroke needs ReleaseKey after it.
    SetKeyState(nKeyCode, 0x80);
}

void ReleaseKey(int nKeyCode)
{
    SetKeyState(nKeyCode, 0x00);
}

void ReleaseAllKeys()
{
    Control([](IHeadlessControls& controls) { controls.ReleaseAllKeys(); });
}

// Keep the returned id: the axis, button, hat and detach calls name their device by such an id. It
// is 0 without a headless backend.
DWORD AttachJoystick(const char* szName, int nAxes, int nButtons)
{
    return Ask<DWORD>([=](IHeadlessControls& controls) { return controls.AttachJoystick(szName, nAxes, nButtons); });
}

void DetachJoystick(DWORD dwId)
{
    Control([=](IHeadlessControls& controls) { controls.DetachJoystick(dwId); });
}

void DetachAllJoysticks()
{
    Control([](IHeadlessControls& controls) { controls.DetachAllJoysticks(); });
}

void SetJoystickAxis(DWORD dwId, int nAxis, LONG nValue)
{
    Control([=](IHeadlessControls& controls) { controls.SetJoystickAxis(dwId, nAxis, nValue); });
}

void SetJoystickButton(DWORD dwId, int nButton, BYTE nState)
{
    Control([=](IHeadlessControls& controls) { controls.SetJoystickButton(dwId, nButton, nState); });
}

DWORD AttachPad(const char* szName, int nAxes, int nButtons, int nHats, bool bStandard)
{
    return Ask<DWORD>(
        [=](IHeadlessControls& controls) { return controls.AttachPad(szName, nAxes, nButtons, nHats, bStandard); });
}

void SetJoystickHat(DWORD dwId, int nHat, BYTE nDirections)
{
    Control([=](IHeadlessControls& controls) { controls.SetJoystickHat(dwId, nHat, nDirections); });
}

int GetOpenJoysticks()
{
    return Ask<int>([](IHeadlessControls& controls) { return controls.GetOpenJoysticks(); });
}

// Also false under another backend, whatever that one does with sound.
bool IsAudioOpen()
{
    return Ask<bool>([](IHeadlessControls& controls) { return controls.IsAudioOpen(); });
}

DWORD GetAudioRate()
{
    return Ask<DWORD>([](IHeadlessControls& controls) { return controls.GetAudioRate(); });
}

std::vector<int16_t> RenderAudio(size_t nFrames)
{
    std::vector<int16_t> frames;
    Control([&](IHeadlessControls& controls) {
        // Leaves before the resize, so closed audio gives an empty vector and not a block of
        // silence.
        if (!controls.IsAudioOpen())
            return;
        // Two samples for each frame: 480 frames need 960 values.
        frames.resize(nFrames * 2);
        controls.RenderAudio(frames.data(), nFrames);
    });
    return frames;
}

void MoveMouse(HWND hWnd, int x, int y)
{
    Control([=](IHeadlessControls& controls) { controls.MoveMouse(reinterpret_cast<WindowId>(hWnd), x, y); });
}

void SetMouseButton(int nButton, bool bDown)
{
    // Checked before the cast, so that no number outside the enumeration's buttons reaches the
    // backend.
    if (nButton < 0 || nButton >= kMouseButtons)
        return;
    Control([=](IHeadlessControls& controls) { controls.SetMouseButton(EMouseButton(nButton), bDown); });
}

void TurnWheel(int nNotches)
{
    Control([=](IHeadlessControls& controls) { controls.TurnWheel(nNotches); });
}

void TypeText(const char* szUtf8)
{
    // Building a std::string from null is undefined, so null types nothing.
    if (szUtf8 == nullptr)
        return;
    const std::string text = szUtf8;
    Control([&](IHeadlessControls& controls) { controls.TypeText(text); });
}

// False can also mean that the headless backend is not in use; IsActive tells which.
bool IsPointerShown()
{
    return Ask<bool>([](IHeadlessControls& controls) { return controls.IsPointerShown(); });
}

}  // namespace headless
}  // namespace host
