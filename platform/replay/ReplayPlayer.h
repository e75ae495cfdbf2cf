#pragma once
// Plays a replay (QUORVEL_REPLAY): answers the program from the recording
// instead of the machine, frame by frame, and checks each recorded picture
// hash. On the headless backend it runs as fast as the machine goes; on a
// windowed one it keeps the recorded pace, ignores the player's keys, and
// Escape or closing the window stops it.

#include "ForwardingBackend.h"
#include "PresentedPicture.h"
#include "ReplayAnswers.h"
#include "ReplayFormat.h"

#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace host {

class CReplayPlayer final : public CForwardingBackend {
public:
    // Ends the program with status 2 and a line on stderr for a replay that
    // cannot be played: missing, damaged, of another version or program.
    CReplayPlayer(std::unique_ptr<CBackend> pInner, const char* szPath);
    // Says how the playback ended.
    ~CReplayPlayer() override;

    void OnFileRead(const char* szPath) override;

    uint32_t ReadClock() override;
    void Sleep(uint32_t nMilliseconds) override;

    bool OpenDisplay() override;
    SRect GetDesktopRect() override;
    SRect GetWorkArea() override;
    EPixelFormat GetDesktopFormat() override;
    EPixelFormat GetSixteenBitFormat() override;
    unsigned GetDesktopChanges() override;
    unsigned GetDisplayLosses() override;
    void SetScreen(const SPixelView& screen) override;
    bool GetFrameExtents(SFrameExtents& extents) override;
    bool ShowNativeWindow(const SNativeWindow& window) override;
    void PresentNativeWindow(const SNativeWindow& window) override;
    void OnScreenPresented() override;
    void WaitForEvents(uint32_t nMilliseconds) override;
    void PumpEvents(std::vector<SBackendEvent>& events) override;

    EKeyCodes GetKeyCodes() const override { return EKeyCodes(m_replay.m_header.m_nKeyCodes); }
    void ReadKeyboard(uint8_t* pKeys) override;
    void ListJoysticks(std::vector<SJoystickInfo>& joysticks) override;
    bool OpenJoystick(uint32_t nId) override;
    void CloseJoystick(uint32_t) override {}
    bool ReadJoystick(uint32_t nId, SJoystickReading& reading) override;

    bool OpenAudio(uint32_t nFramesPerSecond, AudioRenderFn pfnRender, void* pContext) override;
    void CloseAudio() override;

    void PumpPointerEvents(std::vector<SPointerEvent>& events) override;
    void ReadMouse(SMouseReading& reading) override;

private:
    typedef std::pair<EQuery, uint64_t> CQueryKey;

    const CAnswer& Answer(EQuery query, uint64_t nArg);
    void EnterFrame(size_t nFrame);
    void Note(const SReplayRecord& record);
    void NotePointer(const CAnswer& answer);
    [[noreturn]] void Stop(int nStatus, const std::string& line);
    void ParseCapture();
    void CaptureFrame(uint32_t nFrame);
    void WriteLastCapture();
    void KeepPace();
    void WatchThePlayer();

    std::string m_path;
    SReplay m_replay;
    bool m_bWindowed = false;
    // The frame being played, from 0: the next present ends it.
    size_t m_nFrame = 0;
    unsigned m_nHashes = 0;
    unsigned m_nUnasked = 0;

    std::map<CQueryKey, std::deque<const SReplayRecord*>> m_pending;
    std::map<CQueryKey, uint32_t> m_calls;
    std::map<CQueryKey, CAnswer> m_answers;
    std::deque<const SReplayRecord*> m_clockRuns;
    std::deque<const SReplayRecord*> m_files;
    // The last inputs applied, for the line that says where the playback went wrong.
    std::deque<std::string> m_lastInputs;

    uint32_t m_nClock = 0;
    uint32_t m_nClockCalls = 0;
    const SReplayRecord* m_pRun = nullptr;
    uint32_t m_nRunLeft = 0;
    uint32_t m_nRunNext = 0;
    uint64_t m_nStillReads = 0;

    CPresentedPicture m_picture;
    std::set<uint32_t> m_captureFrames;
    uint32_t m_nCaptureEvery = 0;
    bool m_bCaptureLast = false;
    std::string m_captureFolder = ".";
    std::vector<uint32_t> m_lastPixels;
    int32_t m_nLastWidth = 0;
    int32_t m_nLastHeight = 0;
    uint32_t m_nLastFrame = 0;

    bool m_bPaced = false;
    uint32_t m_nRealStart = 0;
    uint32_t m_nRecordedStart = 0;
};

}  // namespace host
