#pragma once
// Records a replay (QUORVEL_RECORD): stands between the host and the machine,
// hands every call on, and writes down what the machine answered, each frame
// as it ends, so that a program killed keeps its replay up to its last frame.

#include "ForwardingBackend.h"
#include "PresentedPicture.h"
#include "ReplayAnswers.h"
#include "ReplayFormat.h"

#include <map>
#include <string>
#include <utility>

namespace host {

class CReplayRecorder final : public CForwardingBackend {
public:
    // Ends the program with status 2 and a line on stderr when the file cannot be written.
    CReplayRecorder(std::unique_ptr<CBackend> pInner, const char* szPath);
    // Writes the end: the program finished.
    ~CReplayRecorder() override;

    void OnFileRead(const char* szPath) override;

    uint32_t ReadClock() override;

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
    void PumpEvents(std::vector<SBackendEvent>& events) override;

    void ReadKeyboard(uint8_t* pKeys) override;
    void ListJoysticks(std::vector<SJoystickInfo>& joysticks) override;
    bool OpenJoystick(uint32_t nId) override;
    bool ReadJoystick(uint32_t nId, SJoystickReading& reading) override;

    bool OpenAudio(uint32_t nFramesPerSecond, AudioRenderFn pfnRender, void* pContext) override;

    void PumpPointerEvents(std::vector<SPointerEvent>& events) override;
    void ReadMouse(SMouseReading& reading) override;

private:
    struct SQueryState {
        CAnswer m_last;
        uint32_t m_nCalls = 0;
        // The frame m_nCalls counts in: they start again in each.
        uint32_t m_nFrame = 0;
    };

    void Answer(EQuery query, uint64_t nArg, const uint8_t* pAnswer, size_t nSize);
    void Answer(EQuery query, uint64_t nArg, const CAnswer& answer)
    {
        Answer(query, nArg, answer.data(), answer.size());
    }
    void FlushClock();
    void Write(const std::vector<uint8_t>& bytes);

    std::string m_path;
    int m_fd = -1;
    CReplayFrameCoder m_coder;
    SReplayFrame m_frame;
    uint32_t m_nFrames = 0;
    std::map<std::pair<EQuery, uint64_t>, SQueryState> m_queries;
    CPresentedPicture m_picture;

    uint32_t m_nClock = 0;
    uint32_t m_nClockCalls = 0;
    // The run of equal clock steps being gathered, not yet a record.
    bool m_bRun = false;
    SReplayRecord m_run;
    uint32_t m_nRunLastCall = 0;
};

}  // namespace host
