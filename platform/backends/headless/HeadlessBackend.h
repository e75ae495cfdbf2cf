#pragma once
// The scripted machine: a virtual desktop whose size, work area and pixel
// format tests set; a virtual clock that only moves when the program sleeps or
// a test moves it; focus and close requests on demand; debugger output kept
// for tests to read.

#include "../Backend.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace host {

class CHeadlessBackend : public CBackend {
public:
    CHeadlessBackend();

    const char* GetName() const override { return "headless"; }

    DWORD ReadClock() override;
    void Sleep(DWORD dwMilliseconds) override;
    void WriteDebugOutput(const char* pText) override;

    bool OpenDisplay() override { return true; }
    RECT GetDesktopRect() override { return m_rcDesktop; }
    RECT GetWorkArea() override { return m_rcWorkArea; }
    const CPixelFormat& GetDesktopFormat() override { return *m_pDesktopFormat; }
    const CPixelFormat& GetSixteenBitFormat() override { return *m_pSixteenBitFormat; }

    void CreateNativeWindow(const CWindow&) override {}
    void DestroyNativeWindow(const CWindow&) override {}
    bool ShowNativeWindow(const CWindow&) override { return true; }
    void HideNativeWindow(const CWindow&) override {}
    void MoveNativeWindow(const CWindow&) override {}
    void SetNativeFullScreen(const CWindow&, LONG, LONG, bool) override {}
    // The screen itself is what tests capture; there is nothing else to show.
    void PresentNativeWindow(const CWindow&, SDL_Surface*) override {}
    void PumpEvents(std::vector<SBackendEvent>& events) override;
    void OnScreenPresented() override;
    unsigned GetPresentedFrames() const { return m_nFrames; }

    void SetClock(DWORD dwMilliseconds);
    DWORD PeekClock() const;
    void AdvanceClock(DWORD dwMilliseconds);
    void ScriptClockReadings(const DWORD* pReadings, size_t nCount);
    uint64_t GetClockReadCount() const { return m_nReads; }
    uint64_t GetSleptMilliseconds() const { return m_nSlept; }

    void SetDesktop(const RECT& rcDesktop, const RECT& rcWorkArea, const CPixelFormat& format);
    void SetSixteenBitFormat(const CPixelFormat& format) { m_pSixteenBitFormat = &format; }
    void QueueEvent(const SBackendEvent& event) { m_events.push_back(event); }

    std::string TakeDebugOutput();

    void ReadKeyboard(BYTE* pState) override;
    void ListJoysticks(std::vector<SJoystickInfo>& joysticks) override;
    bool OpenJoystick(DWORD dwId) override;
    void CloseJoystick(DWORD dwId) override;
    bool ReadJoystick(DWORD dwId, SJoystickReading& reading) override;
    bool OpenAudio(DWORD dwFramesPerSecond, AudioRenderFn pfnRender, void* pContext) override;
    void CloseAudio() override;

    // The scripted keyboard: a key's byte stays as set until it is set again.
    void SetKey(int nKeyCode, BYTE nState);
    void ReleaseAllKeys();
    // The scripted joysticks, attached in the order they are listed.
    DWORD AttachJoystick(const char* szName, int nAxes, int nButtons);
    void DetachJoystick(DWORD dwId);
    void DetachAllJoysticks();
    // The joystick's controls, or null for one that is not attached.
    SJoystickReading* FindJoystick(DWORD dwId);
    int GetOpenJoysticks() const { return m_nOpenJoysticks; }
    // What the sound output plays next, as the sound card would ask for it;
    // false (and nothing rendered) while no output is open.
    bool RenderAudio(int16_t* pFrames, size_t nFrames);
    bool IsAudioOpen() const { return m_pfnRender != nullptr; }
    DWORD GetAudioRate() const { return m_dwAudioRate; }

    static CHeadlessBackend* GetActive();

private:
    // A loop that spins on the clock must end even though nothing else moves
    // the virtual time: after this many readings at one value the clock steps
    // on to the next millisecond. Being a count of calls, it is deterministic.
    static const unsigned kReadsPerIdleMillisecond = 16;

    uint64_t m_nMicroseconds = 0;
    unsigned m_nIdleReads = 0;
    uint64_t m_nReads = 0;
    uint64_t m_nSlept = 0;
    std::deque<DWORD> m_scriptedReadings;
    std::string m_debugOutput;

    RECT m_rcDesktop;
    RECT m_rcWorkArea;
    const CPixelFormat* m_pDesktopFormat;
    const CPixelFormat* m_pSixteenBitFormat;
    std::vector<SBackendEvent> m_events;
    unsigned m_nFrames = 0;

    struct SJoystick {
        SJoystickInfo m_info;
        SJoystickReading m_reading;
    };
    BYTE m_keys[256] = {};
    std::vector<SJoystick> m_joysticks;
    DWORD m_dwNextJoystickId = 1;
    int m_nOpenJoysticks = 0;
    AudioRenderFn m_pfnRender = nullptr;
    void* m_pRenderContext = nullptr;
    DWORD m_dwAudioRate = 0;
};

}  // namespace host
