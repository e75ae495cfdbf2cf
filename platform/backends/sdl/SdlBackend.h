#pragma once
// The real machine: the monotonic clock and, through SDL2, the display, its
// windows and what the user does to them, the keyboard, joysticks and sound.

#include "backend_interface/Backend.h"
#include "backend_interface/ChangedRows.h"
#include "backend_interface/PictureFit.h"
#include "backend_interface/PixelStretch.h"
#include "backend_interface/WindowState.h"

#include <SDL2/SDL_audio.h>
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_joystick.h>

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace host {

class CSdlBackend final : public CBackend {
public:
    CSdlBackend();
    ~CSdlBackend() override;

    const char* GetName() const override { return "windowed"; }

    uint32_t ReadClock() override;
    void Sleep(uint32_t nMilliseconds) override;

    bool OpenDisplay() override;
    SRect GetDesktopRect() override;
    SRect GetWorkArea() override;
    void SetScreen(const SPixelView& screen) override;

    bool GetFrameExtents(SFrameExtents& extents) override;
    void CreateNativeWindow(const SNativeWindow& window) override;
    void SetNativeWindowIcon(const SNativeWindow& window, const SIcon& icon) override;
    void DestroyNativeWindow(const SNativeWindow& window) override;
    bool ShowNativeWindow(const SNativeWindow& window) override;
    void HideNativeWindow(const SNativeWindow& window) override;
    void MoveNativeWindow(const SNativeWindow& window) override;
    void SetNativeFullScreen(const SNativeWindow& window, int32_t nWidth, int32_t nHeight) override;
    void PresentNativeWindow(const SNativeWindow& window) override;
    void WaitForEvents(uint32_t nMilliseconds) override;
    void PumpEvents(std::vector<SBackendEvent>& events) override;

    void ReadKeyboard(uint8_t* pKeys) override;
    void ListJoysticks(std::vector<SJoystickInfo>& joysticks) override;
    bool OpenJoystick(uint32_t nId) override;
    void CloseJoystick(uint32_t nId) override;
    bool ReadJoystick(uint32_t nId, SJoystickReading& reading) override;

    bool OpenAudio(uint32_t nFramesPerSecond, AudioRenderFn pfnRender, void* pContext) override;
    void CloseAudio() override;

    void PumpPointerEvents(std::vector<SPointerEvent>& events) override;
    void ReadMouse(SMouseReading& reading) override;
    void ShowPointer(bool bShown) override;

private:
    // Reads this close after the last one, at one millisecond, are a spin
    // once this many have come in a row; a caller whose work between reads
    // takes longer, or who reads a few times at once, is never held.
    static constexpr uint64_t kTightReadNanoseconds = 2000;
    static constexpr unsigned kTightReadsInARow = 8;

    static uint64_t Now();
    // Asks the window manager how large its frame of a window like the host's is.
    static bool AskFrameExtents(SFrameExtents& extents);
    SDL_Window* Find(WindowId id) const;
    // The window is shown larger than the program made it by the player, and
    // its place on the screen is not the program's.
    static bool IsEnlarged(SDL_Window* pWindow);
    // Copies the rows of the window's part of the screen that changed since
    // the last frame into the window, and shows those alone; false where the
    // window or the screen is not of the kind this is for.
    bool PresentChangedRows(SDL_Window* pWindow, SDL_Surface* pTarget, const SNativeWindow& window);
    // Through SDL's renderer where SDL_RENDER_DRIVER names one: the
    // window's part of the screen (all of it in a full-screen mode) into a
    // streaming texture, the rows that changed alone, and that scaled by the
    // renderer, nearest-pixel, into its place on black.
    void MakeRenderer(WindowId id, SDL_Window* pWindow);
    void DestroyRenderer(WindowId id);
    bool PresentRendered(const SNativeWindow& window);
    // The whole screen stretched over the whole of an XRGB surface.
    void StretchScreen(SDL_Surface* pTarget);
    // The window's part of the screen scaled into a window surface of
    // another size, as the player's scaling places it, on black.
    void PresentScaled(SDL_Window* pWindow, SDL_Surface* pTarget, const SNativeWindow& window);
    // QUORVEL_SCALE and QUORVEL_SCALING, or what the desktop asks for.
    void ReadScaleSettings();
    // Full screen over the desktop, or back to the window, as the player asks.
    void ToggleHostFullScreen(unsigned nSdlWindowId);
    WindowId FindId(unsigned nSdlWindowId) const;
    // What the player last made of a framed window of this program, where
    // it is kept and may be used; false for none.
    bool RecallWindow(const SNativeWindow& window, SWindowState& state) const;
    // Keeps the window's place while it is neither full screen, maximized
    // nor minimized, which is the place it comes back to.
    void NoteNormalPlaces();
    void RememberWindow(const SNativeWindow& window, SDL_Window* pWindow);
    void ApplyKeyEvent(const SDL_KeyboardEvent& event);
    bool StartJoysticks();
    static void RenderAudio(void* pBackend, Uint8* pStream, int nBytes);
    // The mouse and typed text: each window's client area as last told, for
    // the client pixel under the pointer, and the events for user32.
    void NoteClientArea(const SNativeWindow& window);
    bool MapPointer(WindowId id, int x, int y, int32_t& nX, int32_t& nY);
    void ApplyPointerEvent(const SDL_Event& event);

    std::atomic<uint64_t> m_nLastRead{0};
    std::atomic<uint64_t> m_nLastMillisecond{0};
    std::atomic<unsigned> m_nTightReads{0};

    enum EState { kClosed, kOpen, kUnavailable };
    EState m_state = kClosed;
    std::map<WindowId, SDL_Window*> m_windows;
    // The display's scale, the player's scaling, and how far each window's
    // corner lies left of and above its client area's, which it is
    // centred on at that scale.
    int32_t m_nScale = 1;
    EPictureScaling m_scaling = EPictureScaling::kInteger;
    struct SOffset {
        int32_t m_nX;
        int32_t m_nY;
    };
    std::map<WindowId, SOffset> m_offsets;
    // Where the windows' states are kept, empty where they are not, and
    // each framed window's client area as last shown in its normal place.
    std::string m_statePath;
    struct SPlace {
        int m_nX;
        int m_nY;
        int m_nWidth;
        int m_nHeight;
    };
    std::map<WindowId, SPlace> m_normalPlaces;
    // Windows that come back full screen as they are first shown.
    std::set<WindowId> m_fullScreenWhenShown;
    struct SRendered {
        SDL_Renderer* m_pRenderer = nullptr;
        SDL_Texture* m_pTexture = nullptr;
        int32_t m_nTextureWidth = 0;
        int32_t m_nTextureHeight = 0;
        // What the texture holds, and whether no frame fits the output as
        // it is (none drawn yet, or resized since), which an exposure of
        // the window then leaves to the next present.
        CChangedRows m_rows{kDamageBands};
        bool m_bRedraw = true;
        int m_nOutputWidth = 0;
        int m_nOutputHeight = 0;
        SRect m_place;
    };
    std::map<WindowId, SRendered> m_rendered;
    // The texture shown again where it was, as the window's last frame.
    static void Redraw(SRendered& rendered);
    // The windows in a full-screen mode of the program's own, which the
    // player's keys leave alone.
    std::set<WindowId> m_programFullScreen;
    // Full-screen switches asked for by the keys, done at the next pump,
    // and the keys the host took, whose release it takes as well.
    std::vector<unsigned> m_pendingToggles;
    bool m_hostKeys[kKeyCodeCount] = {};
    // The window surface whose borders are black, and where its picture goes.
    SDL_Surface* m_pBorderedSurface = nullptr;
    SRect m_rcBordered;
    int32_t m_nBorderedWidth = 0;
    int32_t m_nBorderedHeight = 0;
    // The window's picture at its own size as last scaled, the rows of it
    // that each present changes, and the target rows of one band of them.
    std::vector<uint8_t> m_scaledPicture;
    CChangedRows m_scaledRows{kDamageBands};
    CAxisMap m_bandRows;
    // Asked once: the window manager's frame, or that it tells nothing.
    EState m_frameState = kClosed;
    SFrameExtents m_frameExtents;
    // The screen's pixels, and as a surface of SDL's that blits can read from.
    SPixelView m_screen;
    SDL_Surface* m_pScreen = nullptr;
    // The window surface that holds the frame shown last, row for row, and
    // the rows of it that each present changes.
    static constexpr int kDamageBands = 16;
    SDL_Surface* m_pShownSurface = nullptr;
    CChangedRows m_changedRows{kDamageBands};
    // The maps of a full-screen stretch, kept from frame to frame.
    CAxisMap m_columns;
    CAxisMap m_rows;

    uint8_t m_keys[kKeyCodeCount] = {};
    EState m_joystickState = kClosed;
    struct SOpenJoystick {
        SDL_Joystick* m_pJoystick;
        // Also open as a game controller when SDL knows its make, and then
        // read in the standard layout.
        SDL_GameController* m_pController;
        int m_nOpens;
    };
    std::map<uint32_t, SOpenJoystick> m_joysticks;
    SDL_AudioDeviceID m_audioDevice = 0;
    AudioRenderFn m_pfnRender = nullptr;
    void* m_pRenderContext = nullptr;
    void* m_pAlsa = nullptr;

    struct SClientArea {
        SRect m_rcClient;
        bool m_bFullScreen;
    };
    std::map<WindowId, SClientArea> m_clientAreas;
    std::vector<SPointerEvent> m_pointerEvents;
    SMouseReading m_mouse;
    WindowId m_mouseWindow = 0;
    int32_t m_nMouseX = 0;
    int32_t m_nMouseY = 0;
    bool m_bTextInputStarted = false;
};

}  // namespace host
