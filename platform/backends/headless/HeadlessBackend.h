#pragma once
// The scripted machine: a virtual desktop whose size, work area and pixel
// format tests set; a virtual clock that only moves when the program sleeps or
// a test moves it; a keyboard, joysticks and a sound card that tests drive;
// focus and close requests on demand; debugger output kept for tests to read.

#include "HeadlessControls.h"
#include "HeadlessScript.h"

#include <deque>
#include <map>

namespace host {

class CHeadlessBackend final : public CBackend, public IHeadlessControls {
public:
    CHeadlessBackend();
    ~CHeadlessBackend() override;

    const char* GetName() const override { return "headless"; }
    void WriteDebugOutput(const char* szText) override { m_debugOutput += szText; }

    uint32_t ReadClock() override;
    void Sleep(uint32_t nMilliseconds) override;

    bool OpenDisplay() override { return true; }
    SRect GetDesktopRect() override { return m_rcDesktop; }
    SRect GetWorkArea() override { return m_rcWorkArea; }
    EPixelFormat GetDesktopFormat() override { return m_desktopFormat; }
    EPixelFormat GetSixteenBitFormat() override { return m_sixteenBitFormat; }
    unsigned GetDesktopChanges() override { return m_nDesktopChanges; }
    unsigned GetDisplayLosses() override { return m_nDisplayLosses; }
    void SetScreen(const SPixelView& screen) override { m_screen = screen; }
    bool GetFrameExtents(SFrameExtents& extents) override;
    void CreateNativeWindow(const SNativeWindow& window) override;
    void SetNativeWindowIcon(const SNativeWindow& window, const SIcon& icon) override;
    void DestroyNativeWindow(const SNativeWindow& window) override;
    bool ShowNativeWindow(const SNativeWindow& window) override;
    void HideNativeWindow(const SNativeWindow& window) override;
    void MoveNativeWindow(const SNativeWindow& window) override;
    void SetNativeFullScreen(const SNativeWindow& window, int32_t nWidth, int32_t nHeight) override;
    void OnScreenPresented() override;
    // There is nothing to wait for: events come only from the program itself.
    void WaitForEvents(uint32_t) override;
    void PumpEvents(std::vector<SBackendEvent>& events) override;

    EKeyCodes GetKeyCodes() const override { return EKeyCodes::kScanCodes; }
    void ReadKeyboard(uint8_t* pKeys) override;
    void ListJoysticks(std::vector<SJoystickInfo>& joysticks) override;
    bool OpenJoystick(uint32_t nId) override;
    void CloseJoystick(uint32_t nId) override;
    bool ReadJoystick(uint32_t nId, SJoystickReading& reading) override;

    bool OpenAudio(uint32_t nFramesPerSecond, AudioRenderFn pfnRender, void* pContext) override;
    void CloseAudio() override;

    void SetClock(uint32_t nMilliseconds) override;
    uint32_t PeekClock() const override;
    void AdvanceClock(uint32_t nMilliseconds) override;
    void ScriptClockReadings(const uint32_t* pReadings, size_t nCount) override;
    uint64_t GetClockReadCount() const override { return m_nReads; }
    uint64_t GetSleptMilliseconds() const override { return m_nSlept; }
    void SetDesktop(const SRect& rcDesktop, const SRect& rcWorkArea, EPixelFormat format) override;
    void SetSixteenBitFormat(EPixelFormat format) override { m_sixteenBitFormat = format; }
    void SetFrameExtents(const SFrameExtents* pExtents) override;
    void MoveFocusTo(WindowId window) override;
    void RequestClose(WindowId window) override;
    void LoseDisplay() override { ++m_nDisplayLosses; }
    WindowId GetMainWindow() const override;
    unsigned GetPresentedFrames() const override { return m_nFrames; }
    void EndRunsLeftRunning() override { m_bEndLeftRunning = true; }
    unsigned GetEventWaits() const override { return m_nEventWaits; }
    SCapture CaptureScreen() const override;
    SCapture CaptureWindow(WindowId window) const override;
    void SetDisplayScale(int32_t nScale) override { m_nScale = nScale < 1 ? 1 : nScale; }
    void SetPictureScaling(EPictureScaling scaling) override { m_scaling = scaling; }
    void SetShownSize(WindowId window, int32_t nWidth, int32_t nHeight) override;
    SCapture CaptureShown(WindowId window) const override;
    void SetMachineScreen(int32_t nWidth, int32_t nHeight) override;
    void SetShownFullScreen(WindowId window, bool bFullScreen) override;
    void KeepWindowStates() override { m_bKeepStates = true; }
    SIcon GetWindowIcon(WindowId window) const override;
    std::string TakeDebugOutput() override;
    void SetKey(int nScanCode, uint8_t nState) override;
    void ReleaseAllKeys() override;
    uint32_t AttachJoystick(const char* szName, int nAxes, int nButtons) override;
    void DetachJoystick(uint32_t nId) override;
    void DetachAllJoysticks() override;
    void SetJoystickAxis(uint32_t nId, int nAxis, int32_t nValue) override;
    void SetJoystickButton(uint32_t nId, int nButton, uint8_t nState) override;
    int GetOpenJoysticks() const override { return m_nOpenJoysticks; }
    uint32_t AttachPad(const char* szName, int nAxes, int nButtons, int nHats, bool bStandard) override;
    void SetJoystickHat(uint32_t nId, int nHat, uint8_t nDirections) override;
    bool IsAudioOpen() const override { return m_pfnRender != nullptr; }
    uint32_t GetAudioRate() const override { return m_nAudioRate; }
    bool RenderAudio(int16_t* pFrames, size_t nFrames) override;

    void PumpPointerEvents(std::vector<SPointerEvent>& events) override;
    void ReadMouse(SMouseReading& reading) override { reading = m_mouse; }
    void ShowPointer(bool bShown) override { m_bPointerShown = bShown; }
    void MoveMouse(WindowId window, int32_t x, int32_t y) override;
    void SetMouseButton(EMouseButton button, bool bDown) override;
    void TurnWheel(int32_t nNotches) override;
    void TypeText(const std::string& text) override;
    bool IsPointerShown() const override { return m_bPointerShown; }

private:
    // A loop that spins on the clock must end even though nothing else moves
    // the virtual time: after this many readings at one value the clock steps
    // on to the next millisecond. Being a count of calls, it is deterministic.
    static const unsigned kReadsPerIdleMillisecond = 16;

    struct SWindow {
        SNativeWindow m_native;
        bool m_bVisible = false;
        SIcon m_icon;
        // The size the host shows it at; 0 x 0 until made.
        int32_t m_nShownWidth = 0;
        int32_t m_nShownHeight = 0;
        // Where on the machine's screen its client area is shown, whether
        // the player made it full screen, and the size it had before.
        int32_t m_nShownX = 0;
        int32_t m_nShownY = 0;
        bool m_bShownFullScreen = false;
        int32_t m_nNormalWidth = 0;
        int32_t m_nNormalHeight = 0;
    };
    struct SJoystick {
        SJoystickInfo m_info;
        SJoystickReading m_reading;
    };

    SCapture Capture(const SRect& rcArea) const;
    SJoystickReading* FindJoystick(uint32_t nId);

    uint64_t m_nMicroseconds = 0;
    unsigned m_nIdleReads = 0;
    uint64_t m_nReads = 0;
    uint64_t m_nSlept = 0;
    std::deque<uint32_t> m_scriptedReadings;
    std::string m_debugOutput;

    SRect m_rcDesktop;
    SRect m_rcWorkArea;
    EPixelFormat m_desktopFormat = EPixelFormat::kXrgb8888;
    EPixelFormat m_sixteenBitFormat = EPixelFormat::kRgb565;
    unsigned m_nDesktopChanges = 0;
    bool m_bFrameExtentsTold = false;
    SFrameExtents m_frameExtents;
    unsigned m_nDisplayLosses = 0;
    SPixelView m_screen;
    // By id, which is the order the host made them in.
    std::map<WindowId, SWindow> m_windows;
    WindowId m_focus = 0;
    std::vector<SBackendEvent> m_events;
    unsigned m_nFrames = 0;
    bool m_bEndLeftRunning = false;
    unsigned m_nWaitsSinceFrame = 0;
    unsigned m_nEventWaits = 0;

    uint8_t m_keys[256] = {};
    std::vector<SJoystick> m_joysticks;
    uint32_t m_nNextJoystickId = 1;
    int m_nOpenJoysticks = 0;
    AudioRenderFn m_pfnRender = nullptr;
    void* m_pRenderContext = nullptr;
    uint32_t m_nAudioRate = 0;

    int32_t m_nScale = 1;
    EPictureScaling m_scaling = EPictureScaling::kInteger;
    int32_t m_nScreenWidth = 1920;
    int32_t m_nScreenHeight = 1080;
    bool m_bKeepStates = false;

    // The mouse: the window it is over and its client pixel there.
    std::vector<SPointerEvent> m_pointerEvents;
    SMouseReading m_mouse;
    WindowId m_mouseWindow = 0;
    int32_t m_nMouseX = 0;
    int32_t m_nMouseY = 0;
    bool m_bPointerShown = true;

    CHeadlessScript m_script;
};

}  // namespace host
