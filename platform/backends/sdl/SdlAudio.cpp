// The SDL backend's sound: one output device that SDL's audio thread asks
// for blocks of frames, or a silent one where there is no sound card.

#include "SdlBackend.h"

#include <SDL2/SDL.h>

#include <dlfcn.h>

namespace host {

namespace {

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

bool CSdlBackend::OpenAudio(uint32_t nFramesPerSecond, AudioRenderFn pfnRender, void* pContext)
{
    if (m_audioDevice != 0 || pfnRender == nullptr)
        return false;
    // Where there is no sound card ALSA writes its failure to stderr itself;
    // its error handler, set in the library that SDL loads too, keeps it quiet.
    if (m_pAlsa == nullptr && (m_pAlsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) != nullptr) {
        typedef void (*ErrorHandler)(const char*, int, const char*, int, const char*, ...);
        typedef int (*SetErrorHandler)(ErrorHandler);
        if (auto pfnSet = reinterpret_cast<SetErrorHandler>(dlsym(m_pAlsa, "snd_lib_error_set_handler")))
            pfnSet(IgnoreAlsaError);
    }
    m_pfnRender = pfnRender;
    m_pRenderContext = pContext;
    SDL_AudioSpec wanted = {};
    wanted.freq = int(nFramesPerSecond);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 512;
    wanted.callback = RenderAudio;
    wanted.userdata = this;
    SDL_AudioSpec obtained;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        m_audioDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (m_audioDevice == 0)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (m_audioDevice == 0) {
        // No sound device: the program plays on in silence, as on a machine
        // without a sound card, through SDL's driver that plays nowhere. The
        // next output tries the real devices again.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            m_audioDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
            if (m_audioDevice == 0)
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (m_audioDevice == 0) {
        m_pfnRender = nullptr;
        m_pRenderContext = nullptr;
        return false;
    }
    SDL_PauseAudioDevice(m_audioDevice, 0);
    return true;
}

void CSdlBackend::CloseAudio()
{
    if (m_audioDevice == 0)
        return;
    SDL_CloseAudioDevice(m_audioDevice);
    m_audioDevice = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_pfnRender = nullptr;
    m_pRenderContext = nullptr;
}

void CSdlBackend::RenderAudio(void* pBackend, Uint8* pStream, int nBytes)
{
    CSdlBackend* pThis = static_cast<CSdlBackend*>(pBackend);
    pThis->m_pfnRender(pThis->m_pRenderContext, reinterpret_cast<int16_t*>(pStream), size_t(nBytes) / 4);
}

}  // namespace host
