// What ties the SDL backend's parts together: its making and its end, which
// gives back everything the parts took from SDL.

#include "SdlBackend.h"

#include "backends/Backends.h"

#include <SDL2/SDL.h>

#include <dlfcn.h>

namespace host {

std::unique_ptr<CBackend> CreateSdlBackend()
{
    return std::make_unique<CSdlBackend>();
}

CSdlBackend::CSdlBackend()
{
    // SDL would turn SIGINT and SIGTERM into a quit event that no window
    // hears, and the program would run on; as any program, it ends on them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

CSdlBackend::~CSdlBackend()
{
    CloseAudio();
    for (auto& entry : m_joysticks) {
        if (entry.second.m_pController != nullptr)
            SDL_GameControllerClose(entry.second.m_pController);
        SDL_JoystickClose(entry.second.m_pJoystick);
    }
    if (m_joystickState == kOpen)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (m_pAlsa != nullptr)
        dlclose(m_pAlsa);
    for (auto& entry : m_windows)
        SDL_DestroyWindow(entry.second);
    SDL_FreeSurface(m_pScreen);
    if (m_state == kOpen)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace host
