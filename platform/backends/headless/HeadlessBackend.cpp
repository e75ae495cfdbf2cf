/*
 * A scripted machine in memory: it stands in for screen, clock, input devices and sound card, and
 * does nothing by itself. The program calls it through the backend interface while tests or the
 * script change the same members through the controls, so what one side sets the other reads.
 * Focus, close and pointer input wait in queues until the program pumps them; keys, joysticks and
 * mouse state are read directly. Each presented frame runs the script, which is how a run moves
 * forward without a person. Windows live in a map by id, and an entry has to be created before the
 * size, focus or capture calls have an effect on it.
 */
#include "HeadlessBackend.h"

#include "backend_interface/WindowState.h"
#include "backends/Backends.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace host {

namespace {

// The headless backend in use, if it is.
CHeadlessBackend* g_pActive = nullptr;

}  // namespace

std::unique_ptr<CBackend> CreateHeadlessBackend()
{
    return std::make_unique<CHeadlessBackend>();
}

// Null when the environment chose another backend, since only this class's constructor sets the
// pointer.
IHeadlessControls* GetHeadlessControls()
{
    // The backend is chosen at its first use, which a test's first control may be.
    GetBackend();
    return g_pActive;
}

// A desktop of a common size with a taskbar along its bottom edge.
CHeadlessBackend::CHeadlessBackend() : m_rcDesktop{0, 0, 1024, 768}, m_rcWorkArea{0, 0, 1024, 728}
{
    g_pActive = this;
    // The script is handed this object directly: while GetBackend is still making it, a call to
    // GetHeadlessControls would enter that same initialisation again.
    m_script.Load(*this);
}

CHeadlessBackend::~CHeadlessBackend()
{
    g_pActive = nullptr;
}

// Scripted readings go first, one per call, and each also sets the clock, so time goes on from the
// last of them. After that, repeated reads alone move the time: from 5 ms, sixteen reads return 5
// and the seventeenth returns 6.
uint32_t CHeadlessBackend::ReadClock()
{
    ++m_nReads;
    if (!m_scriptedReadings.empty()) {
        SetClock(m_scriptedReadings.front());
        m_scriptedReadings.pop_front();
        return PeekClock();
    }
    if (++m_nIdleReads > kReadsPerIdleMillisecond) {
        // Dividing first lands on a whole millisecond: 5000 becomes 6000.
        m_nMicroseconds = (m_nMicroseconds / 1000 + 1) * 1000;
        m_nIdleReads = 0;
    }
    return PeekClock();
}

// Returns at once; the time asked for is only added to the virtual clock and to the total that
// tests read.
void CHeadlessBackend::Sleep(uint32_t nMilliseconds)
{
    m_nSlept += nMilliseconds;
    AdvanceClock(nMilliseconds);
}

void CHeadlessBackend::SetClock(uint32_t nMilliseconds)
{
    // Widened before the multiplication, as 32 bits would overflow for times above 4294967 ms.
    // Setting the time may also move it backwards.
    m_nMicroseconds = uint64_t(nMilliseconds) * 1000;
    m_nIdleReads = 0;
}

// Looks without counting a read or using up a scripted one. The result wraps as a 32-bit
// millisecond counter does: one millisecond after 4294967295 it is 0, while the microseconds keep
// counting.
uint32_t CHeadlessBackend::PeekClock() const
{
    return uint32_t(m_nMicroseconds / 1000);
}

void CHeadlessBackend::AdvanceClock(uint32_t nMilliseconds)
{
    m_nMicroseconds += uint64_t(nMilliseconds) * 1000;
    m_nIdleReads = 0;
}

void CHeadlessBackend::ScriptClockReadings(const uint32_t* pReadings, size_t nCount)
{
    m_scriptedReadings.insert(m_scriptedReadings.end(), pReadings, pReadings + nCount);
}

std::string CHeadlessBackend::TakeDebugOutput()
{
    std::string text;
    // The swap leaves the kept text empty, so each piece of output is returned once.
    text.swap(m_debugOutput);
    return text;
}

void CHeadlessBackend::SetDesktop(const SRect& rcDesktop, const SRect& rcWorkArea, EPixelFormat format)
{
    m_rcDesktop = rcDesktop;
    m_rcWorkArea = rcWorkArea;
    m_desktopFormat = format;
    // Counted on each call, even when the values are the same as before.
    ++m_nDesktopChanges;
}

namespace {

// The file the windowed backend keeps this program's window in, or empty.
std::string StatePath()
{
    return IsWindowStateKept() ? WindowStatePath(WindowStateName(program_invocation_short_name)) : std::string();
}

}  // namespace

void CHeadlessBackend::CreateNativeWindow(const SNativeWindow& window)
{
    // Makes the entry, or takes the one already under this id. Its description must be stored
    // before SetShownSize, which finds the window in the map and reads its client size.
    SWindow& made = m_windows[window.m_id];
    made.m_native = window;
    SetShownSize(window.m_id, 0, 0);
    // Larger than its own size, it is shown centred on its client area.
    const SRect& rc = window.m_rcClient;
    // A 640 x 480 client area at 100, 100 shown at scale 2 is 1280 x 960, so it is placed at -220,
    // -140.
    made.m_nShownX = rc.m_nLeft - (made.m_nShownWidth - rc.GetWidth()) / 2;
    made.m_nShownY = rc.m_nTop - (made.m_nShownHeight - rc.GetHeight()) / 2;
    SWindowState state;
    // A kept state counts only for a framed window whose client size is the one it was saved with;
    // otherwise the default size and place set above stay.
    if (!m_bKeepStates || !window.m_bFramed || !ReadWindowState(StatePath(), state) ||
        state.m_nProgramWidth != rc.GetWidth() || state.m_nProgramHeight != rc.GetHeight())
        return;
    SetShownSize(window.m_id, state.m_nWidth, state.m_nHeight);
    // Centred again for the restored size, as the fallback when the kept position is not on the
    // machine's screen.
    made.m_nShownX = rc.m_nLeft - (state.m_nWidth - rc.GetWidth()) / 2;
    made.m_nShownY = rc.m_nTop - (state.m_nHeight - rc.GetHeight()) / 2;
    const SRect rcState{state.m_nX, state.m_nY, state.m_nX + state.m_nWidth, state.m_nY + state.m_nHeight};
    if (IsOnAScreen(rcState, {SRect{0, 0, m_nScreenWidth, m_nScreenHeight}})) {
        made.m_nShownX = state.m_nX;
        made.m_nShownY = state.m_nY;
    }
    // Last, because going full screen remembers the current shown size as the one to return to,
    // which must be the restored size by now.
    if (state.m_bFullScreen)
        SetShownFullScreen(window.m_id, true);
}

// Windows already shown full screen keep the size they were given; the new one is used from the
// next switch on.
void CHeadlessBackend::SetMachineScreen(int32_t nWidth, int32_t nHeight)
{
    m_nScreenWidth = std::max(1, nWidth);
    m_nScreenHeight = std::max(1, nHeight);
}

void CHeadlessBackend::SetShownFullScreen(WindowId window, bool bFullScreen)
{
    // Asking for the mode it is already in must do nothing: a second switch to full screen would
    // store the screen's size as the normal one and lose the real one.
    auto it = m_windows.find(window);
    if (it == m_windows.end() || it->second.m_bShownFullScreen == bFullScreen)
        return;
    SWindow& shown = it->second;
    if (bFullScreen) {
        shown.m_nNormalWidth = shown.m_nShownWidth;
        shown.m_nNormalHeight = shown.m_nShownHeight;
        shown.m_nShownWidth = m_nScreenWidth;
        shown.m_nShownHeight = m_nScreenHeight;
    } else {
        shown.m_nShownWidth = shown.m_nNormalWidth;
        shown.m_nShownHeight = shown.m_nNormalHeight;
    }
    shown.m_bShownFullScreen = bFullScreen;
}

void CHeadlessBackend::SetShownSize(WindowId window, int32_t nWidth, int32_t nHeight)
{
    auto it = m_windows.find(window);
    if (it == m_windows.end())
        return;
    // Its own size at the display's scale; the machine's screen is not the
    // program's desktop, whose size tests choose for the program alone.
    const SRect& rc = it->second.m_native.m_rcClient;
    // One size that is not positive resets both: 800 x 0 gives the client size times the scale.
    // The scale is read here, so changing it later does not resize windows already shown.
    if (nWidth <= 0 || nHeight <= 0) {
        nWidth = rc.GetWidth() * m_nScale;
        nHeight = rc.GetHeight() * m_nScale;
    }
    it->second.m_nShownWidth = nWidth;
    it->second.m_nShownHeight = nHeight;
    // An explicit size ends full screen without bringing back the remembered size.
    it->second.m_bShownFullScreen = false;
}

// The window's picture scaled to the size the player sees. An empty picture, or that of a window
// in the program's own full-screen mode, is returned unscaled.
SCapture CHeadlessBackend::CaptureShown(WindowId window) const
{
    auto it = m_windows.find(window);
    SCapture picture = CaptureWindow(window);
    if (it == m_windows.end() || picture.m_pixels.empty() || it->second.m_native.m_bFullScreen)
        return picture;
    SCapture shown;
    shown.m_nWidth = it->second.m_nShownWidth;
    shown.m_nHeight = it->second.m_nShownHeight;
    if (shown.m_nWidth <= 0 || shown.m_nHeight <= 0)
        return picture;
    shown.m_pixels = ShowPicture(picture.m_pixels, picture.m_nWidth, picture.m_nHeight, shown.m_nWidth, shown.m_nHeight,
                                 m_scaling);
    return shown;
}

// Leaves the argument untouched when it returns false.
bool CHeadlessBackend::GetFrameExtents(SFrameExtents& extents)
{
    if (m_bFrameExtentsTold)
        extents = m_frameExtents;
    return m_bFrameExtentsTold;
}

// Null takes the extents back, so that GetFrameExtents returns false again.
void CHeadlessBackend::SetFrameExtents(const SFrameExtents* pExtents)
{
    m_bFrameExtentsTold = pExtents != nullptr;
    m_frameExtents = pExtents != nullptr ? *pExtents : SFrameExtents();
}

void CHeadlessBackend::SetNativeWindowIcon(const SNativeWindow& window, const SIcon& icon)
{
    auto it = m_windows.find(window.m_id);
    if (it != m_windows.end())
        it->second.m_icon = icon;
}

SIcon CHeadlessBackend::GetWindowIcon(WindowId window) const
{
    auto it = m_windows.find(window);
    return it != m_windows.end() ? it->second.m_icon : SIcon();
}

// The state is written before the entry is erased, since it is read from there. Focus and mouse
// then let go of the id, without a focus-lost event.
void CHeadlessBackend::DestroyNativeWindow(const SNativeWindow& window)
{
    auto it = m_windows.find(window.m_id);
    // The program's own full-screen mode is not the player's doing.
    if (it != m_windows.end() && m_bKeepStates && it->second.m_native.m_bFramed && !it->second.m_native.m_bFullScreen) {
        const SWindow& shown = it->second;
        SWindowState state;
        state.m_nProgramWidth = shown.m_native.m_rcClient.GetWidth();
        state.m_nProgramHeight = shown.m_native.m_rcClient.GetHeight();
        state.m_nX = shown.m_nShownX;
        state.m_nY = shown.m_nShownY;
        // In full screen the remembered normal size is saved, not the screen's. Neither side goes
        // below the client size: a 640 wide window shown at 320 is saved as 640.
        state.m_nWidth = std::max(shown.m_bShownFullScreen ? shown.m_nNormalWidth : shown.m_nShownWidth,
                                  state.m_nProgramWidth);
        state.m_nHeight = std::max(shown.m_bShownFullScreen ? shown.m_nNormalHeight : shown.m_nShownHeight,
                                   state.m_nProgramHeight);
        state.m_bFullScreen = shown.m_bShownFullScreen;
        WriteWindowState(StatePath(), state);
    }
    m_windows.erase(window.m_id);
    if (m_focus == window.m_id)
        m_focus = 0;
    if (m_mouseWindow == window.m_id)
        m_mouseWindow = 0;
}

// Sets the focus directly and queues no event, unlike MoveFocusTo. An unknown window gives false
// and leaves the focus alone.
bool CHeadlessBackend::ShowNativeWindow(const SNativeWindow& window)
{
    auto it = m_windows.find(window.m_id);
    if (it == m_windows.end())
        return false;
    // A window of the program in the foreground takes the focus as it appears.
    it->second.m_bVisible = true;
    m_focus = window.m_id;
    return true;
}

void CHeadlessBackend::HideNativeWindow(const SNativeWindow& window)
{
    auto it = m_windows.find(window.m_id);
    if (it != m_windows.end())
        it->second.m_bVisible = false;
    if (m_focus == window.m_id)
        m_focus = 0;
}

// Replaces the program's description only; the size and place the player sees stay as they were.
void CHeadlessBackend::MoveNativeWindow(const SNativeWindow& window)
{
    auto it = m_windows.find(window.m_id);
    if (it != m_windows.end())
        it->second.m_native = window;
}

// The mode arrives in the window description itself, so the two sizes are not needed.
void CHeadlessBackend::SetNativeFullScreen(const SNativeWindow& window, int32_t, int32_t)
{
    MoveNativeWindow(window);
}

void CHeadlessBackend::OnScreenPresented()
{
    m_nWaitsSinceFrame = 0;
    // Counted before the script runs, so the first frame is number 1. The script has its turn at a
    // frame before the run may be ended there.
    m_script.Run(*this, ++m_nFrames);
    if (m_bEndLeftRunning)
        m_script.EndIfLeftRunning(m_nFrames);
}

void CHeadlessBackend::WaitForEvents(uint32_t)
{
    // Returns without waiting. This total counts every call, while the count below restarts with
    // each presented frame and runs only once ending has been asked for.
    ++m_nEventWaits;
    // The script acts after frames, so a program that shows none waits for ever.
    if (m_bEndLeftRunning && ++m_nWaitsSinceFrame >= CHeadlessScript::kFramesLeftRunning)
        m_script.EndWithoutFrames(m_nFrames, m_nWaitsSinceFrame);
}

// Appends to what the caller already has and empties the queue, so each event is delivered once.
void CHeadlessBackend::PumpEvents(std::vector<SBackendEvent>& events)
{
    events.insert(events.end(), m_events.begin(), m_events.end());
    m_events.clear();
}

void CHeadlessBackend::MoveFocusTo(WindowId window)
{
    // The event is queued even for an id that is not in the map, but only a known window becomes
    // the focus. The window that had it before gets no lost event; passing 0 is what sends one, if
    // there is a focus to lose.
    if (window != 0) {
        m_events.push_back(SBackendEvent{SBackendEvent::kFocusGained, window, 0, 0});
        if (m_windows.count(window) != 0)
            m_focus = window;
    } else if (m_focus != 0) {
        m_events.push_back(SBackendEvent{SBackendEvent::kFocusLost, m_focus, 0, 0});
        m_focus = 0;
    }
}

// Only asks: the window stays until DestroyNativeWindow is called for it.
void CHeadlessBackend::RequestClose(WindowId window)
{
    m_events.push_back(SBackendEvent{SBackendEvent::kCloseRequested, window, 0, 0});
}

// The visible window with the lowest id, or 0 when none is visible.
WindowId CHeadlessBackend::GetMainWindow() const
{
    for (const auto& entry : m_windows) {
        if (entry.second.m_bVisible)
            return entry.first;
    }
    return 0;
}

SCapture CHeadlessBackend::Capture(const SRect& rcArea) const
{
    SCapture capture;
    // Without a screen set, or for an area with no size, the capture has no pixels.
    if (m_screen.m_pPixels == nullptr || rcArea.GetWidth() <= 0 || rcArea.GetHeight() <= 0)
        return capture;
    capture.m_nWidth = rcArea.GetWidth();
    capture.m_nHeight = rcArea.GetHeight();
    capture.m_pixels.assign(size_t(capture.m_nWidth) * size_t(capture.m_nHeight), 0);
    // What lies beyond the screen is black.
    for (int32_t y = std::max(rcArea.m_nTop, 0); y < std::min(rcArea.m_nBottom, m_screen.m_nHeight); ++y) {
        uint32_t* pOut = capture.m_pixels.data() + size_t(y - rcArea.m_nTop) * size_t(capture.m_nWidth);
        // Only the overlap with the screen is copied, at its place in the area: with a left edge
        // of -10, screen column 0 goes to column 10 of the capture.
        for (int32_t x = std::max(rcArea.m_nLeft, 0); x < std::min(rcArea.m_nRight, m_screen.m_nWidth); ++x)
            pOut[x - rcArea.m_nLeft] = RgbOfPixel(m_screen.m_format, m_screen.PixelAt(x, y));
    }
    return capture;
}

SCapture CHeadlessBackend::CaptureScreen() const
{
    return Capture(SRect{0, 0, m_screen.m_nWidth, m_screen.m_nHeight});
}

// Copied from the screen at the window's client area, so it shows whatever is drawn there, even if
// the window is hidden.
SCapture CHeadlessBackend::CaptureWindow(WindowId window) const
{
    auto it = m_windows.find(window);
    if (it == m_windows.end())
        return SCapture();
    const SNativeWindow& native = it->second.m_native;
    return native.m_bFullScreen ? CaptureScreen() : Capture(native.m_rcClient);
}

// The buffer must hold kKeyCodeCount bytes; those past the 256 scan codes are cleared.
void CHeadlessBackend::ReadKeyboard(uint8_t* pKeys)
{
    std::memcpy(pKeys, m_keys, sizeof m_keys);
    std::memset(pKeys + sizeof m_keys, 0, kKeyCodeCount - sizeof m_keys);
}

void CHeadlessBackend::SetKey(int nScanCode, uint8_t nState)
{
    if (nScanCode >= 0 && nScanCode < 256)
        m_keys[nScanCode] = nState;
}

void CHeadlessBackend::ReleaseAllKeys()
{
    std::memset(m_keys, 0, sizeof m_keys);
}

void CHeadlessBackend::ListJoysticks(std::vector<SJoystickInfo>& joysticks)
{
    for (const SJoystick& joystick : m_joysticks)
        joysticks.push_back(joystick.m_info);
}

uint32_t CHeadlessBackend::AttachJoystick(const char* szName, int nAxes, int nButtons)
{
    return AttachPad(szName, nAxes, nButtons, 1, false);
}

// Ids count up from 1, and detaching does not give one back, so an old id cannot come to mean a
// newer joystick.
uint32_t CHeadlessBackend::AttachPad(const char* szName, int nAxes, int nButtons, int nHats, bool bStandard)
{
    SJoystick joystick = {};
    joystick.m_info.m_nId = m_nNextJoystickId++;
    joystick.m_info.m_name = szName != nullptr ? szName : "";
    // One make for every scripted joystick, as for several pads of one kind.
    const char szProduct[] = "headless pad   ";
    // The literal is 16 bytes with its ending null; m_product must not be larger, or the copy
    // would read past it.
    std::memcpy(joystick.m_info.m_product, szProduct, sizeof joystick.m_info.m_product);
    joystick.m_info.m_nAxes = std::clamp(nAxes, 0, SJoystickReading::kAxes);
    joystick.m_info.m_nButtons = std::clamp(nButtons, 0, SJoystickReading::kButtons);
    joystick.m_info.m_nHats = std::clamp(nHats, 0, SJoystickReading::kHats);
    joystick.m_info.m_bStandard = bStandard;
    if (bStandard) {
        // Triggers rest at the low end of the axis range; at 0, where the other axes rest, they
        // would read as half pulled.
        joystick.m_reading.m_axes[SStandardPad::kAxisLeftTrigger] = -32768;
        joystick.m_reading.m_axes[SStandardPad::kAxisRightTrigger] = -32768;
    }
    m_joysticks.push_back(joystick);
    return joystick.m_info.m_nId;
}

// An open joystick may be detached too: reading it then fails, and the open count stays until
// CloseJoystick.
void CHeadlessBackend::DetachJoystick(uint32_t nId)
{
    m_joysticks.erase(std::remove_if(m_joysticks.begin(), m_joysticks.end(),
                                     [nId](const SJoystick& joystick) { return joystick.m_info.m_nId == nId; }),
                      m_joysticks.end());
}

void CHeadlessBackend::DetachAllJoysticks()
{
    m_joysticks.clear();
}

// The pointer is into the vector, so it holds only until a joystick is attached or detached.
SJoystickReading* CHeadlessBackend::FindJoystick(uint32_t nId)
{
    for (SJoystick& joystick : m_joysticks) {
        if (joystick.m_info.m_nId == nId)
            return &joystick.m_reading;
    }
    return nullptr;
}

void CHeadlessBackend::SetJoystickAxis(uint32_t nId, int nAxis, int32_t nValue)
{
    SJoystickReading* pReading = FindJoystick(nId);
    // The index is checked against the size of the array, not the number of axes this joystick was
    // attached with. A value of 40000 is stored as 32767.
    if (pReading != nullptr && nAxis >= 0 && nAxis < SJoystickReading::kAxes)
        pReading->m_axes[nAxis] = std::clamp(nValue, int32_t(-32768), int32_t(32767));
}

void CHeadlessBackend::SetJoystickButton(uint32_t nId, int nButton, uint8_t nState)
{
    SJoystickReading* pReading = FindJoystick(nId);
    if (pReading != nullptr && nButton >= 0 && nButton < SJoystickReading::kButtons)
        pReading->m_buttons[nButton] = nState;
}

void CHeadlessBackend::SetJoystickHat(uint32_t nId, int nHat, uint8_t nDirections)
{
    SJoystickReading* pReading = FindJoystick(nId);
    // Keeps the four direction bits and drops the rest.
    if (pReading != nullptr && nHat >= 0 && nHat < SJoystickReading::kHats)
        pReading->m_hats[nHat] = nDirections & 0x0F;
}

bool CHeadlessBackend::OpenJoystick(uint32_t nId)
{
    if (FindJoystick(nId) == nullptr)
        return false;
    // Counts successful opens, not joysticks: opening one twice adds two, and each needs its own
    // close.
    ++m_nOpenJoysticks;
    return true;
}

// The id is not looked up, as the joystick may be gone by now.
void CHeadlessBackend::CloseJoystick(uint32_t)
{
    --m_nOpenJoysticks;
}

bool CHeadlessBackend::ReadJoystick(uint32_t nId, SJoystickReading& reading)
{
    const SJoystickReading* pReading = FindJoystick(nId);
    if (pReading == nullptr)
        return false;
    reading = *pReading;
    return true;
}

bool CHeadlessBackend::OpenAudio(uint32_t nFramesPerSecond, AudioRenderFn pfnRender, void* pContext)
{
    // One stream at a time. The function pointer also serves as the sign that audio is open, so a
    // null one is refused.
    if (m_pfnRender != nullptr || pfnRender == nullptr)
        return false;
    m_pfnRender = pfnRender;
    m_pRenderContext = pContext;
    m_nAudioRate = nFramesPerSecond;
    return true;
}

void CHeadlessBackend::CloseAudio()
{
    m_pfnRender = nullptr;
    m_pRenderContext = nullptr;
    m_nAudioRate = 0;
}

// Sound is made only here, when asked for, by calling the program's function on the caller's own
// thread. While audio is closed the buffer is left untouched.
bool CHeadlessBackend::RenderAudio(int16_t* pFrames, size_t nFrames)
{
    if (m_pfnRender == nullptr)
        return false;
    m_pfnRender(m_pRenderContext, pFrames, nFrames);
    return true;
}

}  // namespace host

namespace host {

// Pointer and text events have their own queue, so their order relative to focus and close events
// is not kept.
void CHeadlessBackend::PumpPointerEvents(std::vector<SPointerEvent>& events)
{
    events.insert(events.end(), m_pointerEvents.begin(), m_pointerEvents.end());
    m_pointerEvents.clear();
}

// Takes a point in the window as shown and turns it into a client pixel, which is what the event
// and later clicks carry.
void CHeadlessBackend::MoveMouse(WindowId window, int32_t x, int32_t y)
{
    auto it = m_windows.find(window);
    if (it == m_windows.end())
        return;
    const SWindow& shown = it->second;
    const SRect& rcClient = shown.m_native.m_rcClient;
    int32_t nX = x;
    int32_t nY = y;
    // A full-screen window is shown at the display mode's own size.
    if (!shown.m_native.m_bFullScreen && rcClient.GetWidth() > 0 && rcClient.GetHeight() > 0 &&
        shown.m_nShownWidth > 0 && shown.m_nShownHeight > 0) {
        const SRect rcPicture = FitPicture(rcClient.GetWidth(), rcClient.GetHeight(), shown.m_nShownWidth,
                                           shown.m_nShownHeight, m_scaling);
        PointInPicture(x, y, rcPicture, rcClient.GetWidth(), rcClient.GetHeight(), nX, nY);
    }
    // Travel counts only within one window, since another's coordinates have a different origin:
    // from 10 to 25 adds 15, while entering a window adds nothing.
    if (m_mouseWindow == window) {
        m_mouse.m_nTravelX += int64_t(nX) - m_nMouseX;
        m_mouse.m_nTravelY += int64_t(nY) - m_nMouseY;
    }
    m_mouseWindow = window;
    m_nMouseX = nX;
    m_nMouseY = nY;
    SPointerEvent event;
    event.m_kind = SPointerEvent::kMoved;
    event.m_window = window;
    event.m_nX = nX;
    event.m_nY = nY;
    m_pointerEvents.push_back(event);
}

void CHeadlessBackend::SetMouseButton(EMouseButton button, bool bDown)
{
    bool& bState = m_mouse.m_buttons[int(button)];
    // Setting the state it already has queues nothing, so each button's down and up events
    // alternate.
    if (bState == bDown)
        return;
    bState = bDown;
    SPointerEvent event;
    event.m_kind = bDown ? SPointerEvent::kButtonDown : SPointerEvent::kButtonUp;
    // Before the mouse has been over a window, the main window gets the click.
    event.m_window = m_mouseWindow != 0 ? m_mouseWindow : GetMainWindow();
    event.m_nX = m_nMouseX;
    event.m_nY = m_nMouseY;
    event.m_button = button;
    m_pointerEvents.push_back(event);
}

void CHeadlessBackend::TurnWheel(int32_t nNotches)
{
    if (nNotches == 0)
        return;
    // A running sum for ReadMouse: turns of 3 and -1 leave 2, while the event carries just this
    // turn.
    m_mouse.m_nNotches += nNotches;
    SPointerEvent event;
    event.m_kind = SPointerEvent::kWheel;
    event.m_window = m_mouseWindow != 0 ? m_mouseWindow : GetMainWindow();
    event.m_nX = m_nMouseX;
    event.m_nY = m_nMouseY;
    event.m_nNotches = nNotches;
    m_pointerEvents.push_back(event);
}

void CHeadlessBackend::TypeText(const std::string& text)
{
    // Typing goes where the keyboard goes: nowhere while no window has the focus.
    if (text.empty() || m_focus == 0)
        return;
    SPointerEvent event;
    event.m_kind = SPointerEvent::kText;
    event.m_window = m_focus;
    // The whole text goes as one event, not one for each character.
    event.m_text = text;
    m_pointerEvents.push_back(event);
}

}  // namespace host
