#pragma once
// The real machine: the monotonic clock and, through SDL2, the display, its
// windows and what the user does to them.

#include "../Backend.h"

#include <SDL2/SDL_audio.h>
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_joystick.h>

#include <map>

struct SDL_Window;

namespace host {

class CSdlBackend : public CBackend {
public:
    ~CSdlBackend() override;

    const char* GetName() const override { return "windowed"; }

    DWORD ReadClock() override;
    void Sleep(DWORD dwMilliseconds) override;
    void WriteDebugOutput(const char*) override {}

    bool OpenDisplay() override;
    RECT GetDesktopRect() override;
    RECT GetWorkArea() override;
    const CPixelFormat& GetDesktopFormat() override;
    const CPixelFormat& GetSixteenBitFormat() override;

    void CreateNativeWindow(const CWindow& window) override;
    void DestroyNativeWindow(const CWindow& window) override;
    bool ShowNativeWindow(const CWindow& window) override;
    void HideNativeWindow(const CWindow& window) override;
    void MoveNativeWindow(const CWindow& window) override;
    void SetNativeFullScreen(const CWindow& window, LONG nWidth, LONG nHeight, bool bFullScreen) override;
    void PresentNativeWindow(const CWindow& window, SDL_Surface* pScreen) override;
    void PumpEvents(std::vector<SBackendEvent>& events) override;

    void ReadKeyboard(BYTE* pState) override;
    void ListJoysticks(std::vector<SJoystickInfo>& joysticks) override;
    bool OpenJoystick(DWORD dwId) override;
    void CloseJoystick(DWORD dwId) override;
    bool ReadJoystick(DWORD dwId, SJoystickReading& reading) override;
    bool OpenAudio(DWORD dwFramesPerSecond, AudioRenderFn pfnRender, void* pContext) override;
    void CloseAudio() override;

private:
    SDL_Window* Find(HWND hWnd) const;
    HWND FindHandle(unsigned nWindowId) const;

    enum EState { kClosed, kOpen, kUnavailable };
    EState m_state = kClosed;
    std::map<HWND, SDL_Window*> m_windows;

    void ApplyKeyEvent(const SDL_KeyboardEvent& event);
    bool StartJoysticks();
    static void RenderAudio(void* pBackend, Uint8* pStream, int nBytes);

    BYTE m_keys[256] = {};
    EState m_joystickState = kClosed;
    struct SOpenJoystick {
        SDL_Joystick* m_pJoystick;
        int m_nOpens;
    };
    std::map<DWORD, SOpenJoystick> m_joysticks;
    SDL_AudioDeviceID m_audioDevice = 0;
    AudioRenderFn m_pfnRender = nullptr;
    void* m_pRenderContext = nullptr;
    void* m_pAlsa = nullptr;
};

}  // namespace host
