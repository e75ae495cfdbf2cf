#pragma once
// The machine's sound output, as a backend offers it to the host.

#include <cstddef>
#include <cstdint>

namespace host {

// Fills nFrames frames of interleaved 16-bit stereo sound; called from a
// thread of the backend's own where it has one.
typedef void (*AudioRenderFn)(void* pContext, int16_t* pFrames, size_t nFrames);

class IAudio {
public:
    virtual ~IAudio() = default;

    // Starts sound output at the given rate, asking pfnRender for the frames;
    // false when there is no way to play sound. One output at a time.
    virtual bool OpenAudio(uint32_t nFramesPerSecond, AudioRenderFn pfnRender, void* pContext)
    {
        (void)nFramesPerSecond;
        (void)pfnRender;
        (void)pContext;
        return false;
    }
    // Stops it: pfnRender is not called again once this returns.
    virtual void CloseAudio() {}
};

}  // namespace host
