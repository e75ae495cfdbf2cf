#pragma once
// A backend that hands every call on to another, for the layers that stand
// between the host and the machine (the recording and the playing of a
// replay) to override only what they look at.

#include "backend_interface/Backend.h"

#include <memory>

namespace host {

class CForwardingBackend : public CBackend {
public:
    explicit CForwardingBackend(std::unique_ptr<CBackend> pInner) : m_pInner(std::move(pInner)) {}

    const char* GetName() const override { return m_pInner->GetName(); }
    void WriteDebugOutput(const char* szText) override { m_pInner->WriteDebugOutput(szText); }
    void OnFilesChanged() override { m_pInner->OnFilesChanged(); }
    void OnFileRead(const char* szPath) override { m_pInner->OnFileRead(szPath); }

    uint32_t ReadClock() override { return m_pInner->ReadClock(); }
    void Sleep(uint32_t nMilliseconds) override { m_pInner->Sleep(nMilliseconds); }

    bool OpenDisplay() override { return m_pInner->OpenDisplay(); }
    SRect GetDesktopRect() override { return m_pInner->GetDesktopRect(); }
    SRect GetWorkArea() override { return m_pInner->GetWorkArea(); }
    EPixelFormat GetDesktopFormat() override { return m_pInner->GetDesktopFormat(); }
    EPixelFormat GetSixteenBitFormat() override { return m_pInner->GetSixteenBitFormat(); }
    unsigned GetDesktopChanges() override { return m_pInner->GetDesktopChanges(); }
    unsigned GetDisplayLosses() override { return m_pInner->GetDisplayLosses(); }
    void SetScreen(const SPixelView& screen) override { m_pInner->SetScreen(screen); }
    bool GetFrameExtents(SFrameExtents& extents) override { return m_pInner->GetFrameExtents(extents); }
    void CreateNativeWindow(const SNativeWindow& window) override { m_pInner->CreateNativeWindow(window); }
    void SetNativeWindowIcon(const SNativeWindow& window, const SIcon& icon) override
    {
        m_pInner->SetNativeWindowIcon(window, icon);
    }
    void DestroyNativeWindow(const SNativeWindow& window) override { m_pInner->DestroyNativeWindow(window); }
    bool ShowNativeWindow(const SNativeWindow& window) override { return m_pInner->ShowNativeWindow(window); }
    void HideNativeWindow(const SNativeWindow& window) override { m_pInner->HideNativeWindow(window); }
    void MoveNativeWindow(const SNativeWindow& window) override { m_pInner->MoveNativeWindow(window); }
    void SetNativeFullScreen(const SNativeWindow& window, int32_t nWidth, int32_t nHeight) override
    {
        m_pInner->SetNativeFullScreen(window, nWidth, nHeight);
    }
    void PresentNativeWindow(const SNativeWindow& window) override { m_pInner->PresentNativeWindow(window); }
    void OnScreenPresented() override { m_pInner->OnScreenPresented(); }
    void WaitForEvents(uint32_t nMilliseconds) override { m_pInner->WaitForEvents(nMilliseconds); }
    void PumpEvents(std::vector<SBackendEvent>& events) override { m_pInner->PumpEvents(events); }

    EKeyCodes GetKeyCodes() const override { return m_pInner->GetKeyCodes(); }
    void ReadKeyboard(uint8_t* pKeys) override { m_pInner->ReadKeyboard(pKeys); }
    void ListJoysticks(std::vector<SJoystickInfo>& joysticks) override { m_pInner->ListJoysticks(joysticks); }
    bool OpenJoystick(uint32_t nId) override { return m_pInner->OpenJoystick(nId); }
    void CloseJoystick(uint32_t nId) override { m_pInner->CloseJoystick(nId); }
    bool ReadJoystick(uint32_t nId, SJoystickReading& reading) override { return m_pInner->ReadJoystick(nId, reading); }

    bool OpenAudio(uint32_t nFramesPerSecond, AudioRenderFn pfnRender, void* pContext) override
    {
        return m_pInner->OpenAudio(nFramesPerSecond, pfnRender, pContext);
    }
    void CloseAudio() override { m_pInner->CloseAudio(); }

    void PumpPointerEvents(std::vector<SPointerEvent>& events) override { m_pInner->PumpPointerEvents(events); }
    void ReadMouse(SMouseReading& reading) override { m_pInner->ReadMouse(reading); }
    void ShowPointer(bool bShown) override { m_pInner->ShowPointer(bShown); }

protected:
    CBackend& Inner() { return *m_pInner; }

private:
    std::unique_ptr<CBackend> m_pInner;
};

}  // namespace host
