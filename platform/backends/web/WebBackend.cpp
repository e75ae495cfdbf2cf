// The machine of a browser page, built with emscripten: a canvas for the
// window, the page's keyboard, gamepads and sound, its monotonic clock. The
// program's loop runs on the page's own thread, so every wait is a yield to
// the page (Asyncify), and a frame that did not wait yields once on its own.
// The page's side is in WebBackend.js.

#include "WebPointer.h"
#include "backend_interface/ChangedRows.h"
#include "backends/Backends.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

extern "C" {
// WebBackend.js.
int quorvel_web_open(void);
void quorvel_web_desktop(int32_t* pWidth, int32_t* pHeight);
void quorvel_web_wait(double dMilliseconds, int bOnEvents);
int quorvel_web_set_window(const char* szTitle, int32_t nWidth, int32_t nHeight, int bVisible);
int quorvel_web_has_focus(void);
void quorvel_web_set_icon(const uint32_t* pPixels, int32_t nWidth, int32_t nHeight);
void quorvel_web_present(const uint8_t* pRgba, int32_t nWidth, int32_t nHeight, int32_t nTop, int32_t nBottom);
void quorvel_web_read_keys(uint8_t* pKeys, int32_t nCount);
int quorvel_web_next_event(void);
int quorvel_web_open_audio(uint32_t nFramesPerSecond);
void quorvel_web_close_audio(void);
void quorvel_web_store_files(void);

// Called by the page's sound processing for each block it plays.
EMSCRIPTEN_KEEPALIVE const int16_t* quorvel_web_render_audio(int32_t nFrames);
}

namespace host {

namespace {

// The page's standard gamepad: sticks on axes 0 to 3; A B X Y, the shoulders
// and the triggers on buttons 0 to 7, then back, start, the two sticks, the
// D-pad's up, down, left and right, and the guide button.
bool IsStandardPad(const EmscriptenGamepadEvent& state)
{
    return std::strcmp(state.mapping, "standard") == 0 && state.numAxes >= 4 && state.numButtons >= 16;
}

// The buttons a reading takes: the page's event holds at most 64, whatever
// the pad has.
int PageButtons(const EmscriptenGamepadEvent& state)
{
    const int nHeld = int(sizeof state.digitalButton / sizeof state.digitalButton[0]);
    return std::clamp(std::min(state.numButtons, nHeld), 0, SJoystickReading::kButtons);
}

int32_t AxisFromPage(double dValue)
{
    dValue = std::clamp(dValue, -1.0, 1.0);
    return dValue < 0 ? int32_t(dValue * 32768) : int32_t(dValue * 32767);
}

void ReadStandardPad(const EmscriptenGamepadEvent& state, SJoystickReading& reading)
{
    reading.m_axes[SStandardPad::kAxisLeftX] = AxisFromPage(state.axis[0]);
    reading.m_axes[SStandardPad::kAxisLeftY] = AxisFromPage(state.axis[1]);
    reading.m_axes[SStandardPad::kAxisRightX] = AxisFromPage(state.axis[2]);
    reading.m_axes[SStandardPad::kAxisRightY] = AxisFromPage(state.axis[3]);
    // A trigger runs from 0 at rest to 1 pressed fully: the whole axis.
    reading.m_axes[SStandardPad::kAxisLeftTrigger] = AxisFromPage(state.analogButton[6] * 2 - 1);
    reading.m_axes[SStandardPad::kAxisRightTrigger] = AxisFromPage(state.analogButton[7] * 2 - 1);
    const int kFromPage[SStandardPad::kButtons] = {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 16};
    // Some pages' pads have no guide button, the seventeenth.
    for (int i = 0; i < SStandardPad::kButtons; ++i)
        reading.m_buttons[i] = kFromPage[i] < state.numButtons && state.digitalButton[kFromPage[i]] ? 0x80 : 0;
    const uint8_t bits[4] = {SJoystickReading::kHatUp, SJoystickReading::kHatDown, SJoystickReading::kHatLeft,
                             SJoystickReading::kHatRight};
    for (int i = 0; i < 4; ++i) {
        if (state.digitalButton[12 + i])
            reading.m_hats[0] |= bits[i];
    }
}

class CWebBackend;
CWebBackend* g_pAudioBackend = nullptr;

class CWebBackend final : public CBackend {
public:
    ~CWebBackend() override { CloseAudio(); }

    const char* GetName() const override { return "web"; }

    uint32_t ReadClock() override;
    void Sleep(uint32_t nMilliseconds) override
    {
        m_bSlept = true;
        quorvel_web_wait(nMilliseconds, false);
    }

    bool OpenDisplay() override;
    SRect GetDesktopRect() override { return m_rcDesktop; }
    unsigned GetDesktopChanges() override { return m_nDesktopChanges; }

    void SetScreen(const SPixelView& screen) override { m_screen = screen; }
    void CreateNativeWindow(const SNativeWindow& window) override
    {
        m_windows[window.m_id] = window;
        HoldWindow(window);
    }
    // The page's icon is the window's, as its title is.
    void SetNativeWindowIcon(const SNativeWindow& window, const SIcon& icon) override
    {
        (void)window;
        quorvel_web_set_icon(icon.m_pixels.data(), icon.m_nWidth, icon.m_nHeight);
    }
    void DestroyNativeWindow(const SNativeWindow& window) override;
    bool ShowNativeWindow(const SNativeWindow& window) override;
    void HideNativeWindow(const SNativeWindow& window) override;
    void MoveNativeWindow(const SNativeWindow& window) override;
    void SetNativeFullScreen(const SNativeWindow& window, int32_t nWidth, int32_t nHeight) override;
    void PresentNativeWindow(const SNativeWindow& window) override;
    void OnScreenPresented() override;
    void WaitForEvents(uint32_t nMilliseconds) override
    {
        m_bSlept = true;
        quorvel_web_wait(nMilliseconds, true);
    }
    void PumpEvents(std::vector<SBackendEvent>& events) override;

    void ReadKeyboard(uint8_t* pKeys) override { quorvel_web_read_keys(pKeys, kKeyCodeCount); }
    void ListJoysticks(std::vector<SJoystickInfo>& joysticks) override;
    bool OpenJoystick(uint32_t nId) override { return FindPad(nId) >= 0; }
    bool ReadJoystick(uint32_t nId, SJoystickReading& reading) override;

    bool OpenAudio(uint32_t nFramesPerSecond, AudioRenderFn pfnRender, void* pContext) override;
    void CloseAudio() override;
    const int16_t* RenderAudio(int32_t nFrames);

    void OnFilesChanged() override { quorvel_web_store_files(); }

    void PumpPointerEvents(std::vector<SPointerEvent>& events) override { PumpWebPointer(m_canvasWindow, events); }
    void ReadMouse(SMouseReading& reading) override { ReadWebMouse(reading); }
    void ShowPointer(bool bShown) override { ShowWebPointer(bShown); }

private:
    struct SPad {
        uint32_t m_nId = 0;
        std::string m_name;
    };

    // The page's desktop is as large as it must be: it grows to hold a
    // window asked beyond it, with room for its frame.
    void HoldWindow(const SNativeWindow& window);
    // The window the canvas shows: the last one shown.
    void ShowOnCanvas(const SNativeWindow& window, bool bVisible);
    // The slot of a gamepad by its id, or -1 once it has gone.
    int FindPad(uint32_t nId);
    void SamplePads();

    bool m_bOpen = false;
    SRect m_rcDesktop;
    unsigned m_nDesktopChanges = 0;
    SPixelView m_screen;
    std::map<WindowId, SNativeWindow> m_windows;
    WindowId m_canvasWindow = 0;
    int32_t m_nFullScreenWidth = 0;
    int32_t m_nFullScreenHeight = 0;
    // The canvas's pixels as last shown; a present converts and shows only
    // the rows that changed, as one band from the first to the last.
    std::vector<uint8_t> m_rgba;
    CChangedRows m_changedRows{1};
    bool m_bSlept = false;
    // The last clock reads, to tell a loop spinning on the clock.
    double m_dLastRead = -1;
    int m_nTightReads = 0;

    // Gamepads by their slot in the page; each plugging-in gets an id of its own.
    std::vector<SPad> m_pads;
    uint32_t m_nNextPadId = 1;

    AudioRenderFn m_pfnRender = nullptr;
    void* m_pRenderContext = nullptr;
    std::vector<int16_t> m_audio;
};

uint32_t CWebBackend::ReadClock()
{
    double dNow = emscripten_get_now();
    // A loop that reads the clock again and again within one millisecond,
    // waiting for the next, gives the page the rest of that millisecond
    // instead of spinning: it reads the same values, and the processor
    // rests. One or two reads after real work return at once.
    const bool bTight = m_dLastRead >= 0 && dNow - m_dLastRead < 0.1 && uint64_t(dNow) == uint64_t(m_dLastRead);
    m_nTightReads = bTight ? m_nTightReads + 1 : 0;
    if (m_nTightReads >= 2) {
        m_bSlept = true;
        quorvel_web_wait(double(uint64_t(dNow) + 1) - dNow, false);
        dNow = emscripten_get_now();
        m_nTightReads = 0;
    }
    m_dLastRead = dNow;
    return uint32_t(uint64_t(dNow));
}

bool CWebBackend::OpenDisplay()
{
    if (m_bOpen)
        return true;
    if (!quorvel_web_open()) {
        static bool s_bSaid = false;
        if (!s_bSaid)
            std::fprintf(stderr, "quorvel host: the page has no canvas to show windows on\n");
        s_bSaid = true;
        return false;
    }
    quorvel_web_desktop(&m_rcDesktop.m_nRight, &m_rcDesktop.m_nBottom);
    m_bOpen = true;
    return true;
}

void CWebBackend::DestroyNativeWindow(const SNativeWindow& window)
{
    if (window.m_id == m_canvasWindow) {
        if (quorvel_web_set_window(window.m_title.c_str(), 0, 0, false) != 0)
            m_changedRows.Forget();
        m_canvasWindow = 0;
    }
    m_windows.erase(window.m_id);
}

bool CWebBackend::ShowNativeWindow(const SNativeWindow& window)
{
    m_windows[window.m_id] = window;
    ShowOnCanvas(window, true);
    return quorvel_web_has_focus() != 0;
}

void CWebBackend::HideNativeWindow(const SNativeWindow& window)
{
    m_windows[window.m_id] = window;
    if (window.m_id == m_canvasWindow)
        ShowOnCanvas(window, false);
}

void CWebBackend::MoveNativeWindow(const SNativeWindow& window)
{
    m_windows[window.m_id] = window;
    HoldWindow(window);
    if (window.m_id == m_canvasWindow)
        ShowOnCanvas(window, true);
}

void CWebBackend::SetNativeFullScreen(const SNativeWindow& window, int32_t nWidth, int32_t nHeight)
{
    // The page is the display: a full-screen mode is the canvas at the
    // mode's size, scaled to the page like any window.
    m_windows[window.m_id] = window;
    m_nFullScreenWidth = window.m_bFullScreen ? nWidth : 0;
    m_nFullScreenHeight = window.m_bFullScreen ? nHeight : 0;
    ShowOnCanvas(window, true);
}

void CWebBackend::HoldWindow(const SNativeWindow& window)
{
    // A window asked far beyond any screen does not make a desktop that large.
    constexpr int32_t kFrameRoom = 64;
    constexpr int32_t kLargest = 4096;
    const int32_t nRight = std::max(m_rcDesktop.m_nRight,
                                    std::min(window.m_rcClient.m_nRight, kLargest - kFrameRoom) + kFrameRoom);
    const int32_t nBottom = std::max(m_rcDesktop.m_nBottom,
                                     std::min(window.m_rcClient.m_nBottom, kLargest - kFrameRoom) + kFrameRoom);
    if (nRight == m_rcDesktop.m_nRight && nBottom == m_rcDesktop.m_nBottom)
        return;
    m_rcDesktop.m_nRight = nRight;
    m_rcDesktop.m_nBottom = nBottom;
    ++m_nDesktopChanges;
}

void CWebBackend::ShowOnCanvas(const SNativeWindow& window, bool bVisible)
{
    m_canvasWindow = window.m_id;
    const bool bFull = window.m_bFullScreen && m_nFullScreenWidth > 0;
    const int32_t nWidth = bFull ? m_nFullScreenWidth : window.m_rcClient.GetWidth();
    const int32_t nHeight = bFull ? m_nFullScreenHeight : window.m_rcClient.GetHeight();
    if (quorvel_web_set_window(window.m_title.c_str(), nWidth, nHeight, bVisible))
        m_changedRows.Forget();
}

void CWebBackend::PresentNativeWindow(const SNativeWindow& window)
{
    if (window.m_id != m_canvasWindow || m_screen.m_pPixels == nullptr)
        return;
    SRect rc = window.m_rcClient;
    if (window.m_bFullScreen)
        rc = SRect{0, 0, m_screen.m_nWidth, m_screen.m_nHeight};
    const int32_t nWidth = rc.GetWidth();
    const int32_t nHeight = rc.GetHeight();
    if (nWidth <= 0 || nHeight <= 0)
        return;
    const size_t nRowBytes = size_t(nWidth) * 4;
    if (m_rgba.size() != nRowBytes * size_t(nHeight))
        m_rgba.assign(nRowBytes * size_t(nHeight), 0);
    // What lies outside the screen shows black, as a window dragged off it would.
    const SPresentTarget target{m_rgba.data(), ptrdiff_t(nRowBytes), nWidth, nHeight, ERowFormat::kCanvasRgba};
    const std::vector<SRowBand>& bands = m_changedRows.Present(m_screen, rc.m_nLeft, rc.m_nTop, target);
    const int32_t nTop = bands.empty() ? nHeight : bands.front().m_nTop;
    const int32_t nBottom = bands.empty() ? 0 : bands.back().m_nBottom;
    quorvel_web_present(m_rgba.data(), nWidth, nHeight, nTop, nBottom);
}

void CWebBackend::OnScreenPresented()
{
    // The page draws, takes input and runs its timers only while the program
    // waits; a loop that never sleeps still gives it every frame.
    if (!m_bSlept)
        quorvel_web_wait(0, false);
    m_bSlept = false;
}

void CWebBackend::PumpEvents(std::vector<SBackendEvent>& events)
{
    for (int nEvent = quorvel_web_next_event(); nEvent >= 0; nEvent = quorvel_web_next_event()) {
        if (m_canvasWindow == 0)
            continue;
        SBackendEvent event{};
        event.m_kind = nEvent == 0 ? SBackendEvent::kFocusGained : SBackendEvent::kFocusLost;
        event.m_window = m_canvasWindow;
        events.push_back(event);
    }
}

void CWebBackend::SamplePads()
{
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS)
        return;
    const int nCount = std::max(emscripten_get_num_gamepads(), 0);
    if (m_pads.size() < size_t(nCount))
        m_pads.resize(size_t(nCount));
    for (size_t i = 0; i < m_pads.size(); ++i) {
        EmscriptenGamepadEvent state;
        const bool bThere = int(i) < nCount &&
                            emscripten_get_gamepad_status(int(i), &state) == EMSCRIPTEN_RESULT_SUCCESS &&
                            state.connected;
        if (!bThere) {
            m_pads[i] = SPad();
        } else if (m_pads[i].m_nId == 0 || m_pads[i].m_name != state.id) {
            // A slot that was empty or holds another gamepad is a new plugging-in.
            m_pads[i].m_nId = m_nNextPadId++;
            m_pads[i].m_name = state.id;
        }
    }
}

int CWebBackend::FindPad(uint32_t nId)
{
    SamplePads();
    for (size_t i = 0; i < m_pads.size(); ++i) {
        if (m_pads[i].m_nId == nId && nId != 0)
            return int(i);
    }
    return -1;
}

void CWebBackend::ListJoysticks(std::vector<SJoystickInfo>& joysticks)
{
    SamplePads();
    for (size_t i = 0; i < m_pads.size(); ++i) {
        EmscriptenGamepadEvent state;
        if (m_pads[i].m_nId == 0 || emscripten_get_gamepad_status(int(i), &state) != EMSCRIPTEN_RESULT_SUCCESS)
            continue;
        SJoystickInfo info;
        info.m_nId = m_pads[i].m_nId;
        info.m_name = m_pads[i].m_name;
        // The page names a model only by its text, which is the same for
        // every gamepad of one kind: its bytes, folded into the product.
        for (size_t b = 0; b < info.m_name.size(); ++b)
            info.m_product[b % 16] = uint8_t(info.m_product[b % 16] * 31 + uint8_t(info.m_name[b]));
        // The page's standard gamepad (four axes, sixteen or seventeen buttons) is read
        // in the host's standard layout; any other as its own controls.
        info.m_bStandard = IsStandardPad(state);
        info.m_nAxes = info.m_bStandard ? SStandardPad::kAxes : std::clamp(state.numAxes, 0, SJoystickReading::kAxes);
        info.m_nButtons = info.m_bStandard ? SStandardPad::kButtons : PageButtons(state);
        info.m_nHats = info.m_bStandard ? 1 : 0;
        joysticks.push_back(info);
    }
}

bool CWebBackend::ReadJoystick(uint32_t nId, SJoystickReading& reading)
{
    const int nSlot = FindPad(nId);
    EmscriptenGamepadEvent state;
    if (nSlot < 0 || emscripten_get_gamepad_status(nSlot, &state) != EMSCRIPTEN_RESULT_SUCCESS)
        return false;
    std::memset(&reading, 0, sizeof reading);
    if (IsStandardPad(state)) {
        ReadStandardPad(state, reading);
        return true;
    }
    for (int i = 0; i < std::min(state.numAxes, SJoystickReading::kAxes); ++i)
        reading.m_axes[i] = AxisFromPage(state.axis[i]);
    for (int i = 0; i < PageButtons(state); ++i)
        reading.m_buttons[i] = state.digitalButton[i] || state.analogButton[i] > 0.5 ? 0x80 : 0;
    return true;
}

bool CWebBackend::OpenAudio(uint32_t nFramesPerSecond, AudioRenderFn pfnRender, void* pContext)
{
    if (m_pfnRender != nullptr || pfnRender == nullptr)
        return false;
    m_pfnRender = pfnRender;
    m_pRenderContext = pContext;
    g_pAudioBackend = this;
    if (!quorvel_web_open_audio(nFramesPerSecond)) {
        g_pAudioBackend = nullptr;
        m_pfnRender = nullptr;
        return false;
    }
    return true;
}

void CWebBackend::CloseAudio()
{
    if (m_pfnRender == nullptr)
        return;
    quorvel_web_close_audio();
    g_pAudioBackend = nullptr;
    m_pfnRender = nullptr;
}

const int16_t* CWebBackend::RenderAudio(int32_t nFrames)
{
    m_audio.resize(size_t(std::max(nFrames, 0)) * 2);
    if (m_pfnRender != nullptr && nFrames > 0)
        m_pfnRender(m_pRenderContext, m_audio.data(), size_t(nFrames));
    return m_audio.data();
}

}  // namespace

std::unique_ptr<CBackend> CreateWebBackend()
{
    return std::make_unique<CWebBackend>();
}

}  // namespace host

const int16_t* quorvel_web_render_audio(int32_t nFrames)
{
    if (host::g_pAudioBackend == nullptr)
        return nullptr;
    return host::g_pAudioBackend->RenderAudio(nFrames);
}
