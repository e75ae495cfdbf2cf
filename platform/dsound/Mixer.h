#pragma once
// The mixer: every playing buffer of every DirectSound object, added into one
// 16-bit stereo stream for the sound output, each converted from its own
// format, rate, volume and pan on the way.

#include "win32/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace host {

class CDirectSoundBuffer;

class CMixer {
public:
    static constexpr DWORD kFramesPerSecond = 44100;

    static CMixer& Get();

    // The sound output opens with the first DirectSound object and closes
    // with the last; false when there is no way to play sound. Not to be
    // called with the lock held: closing waits for the output's thread.
    bool OpenOutput();
    void CloseOutput();

    // Guards the playing buffers and everything of theirs that playing reads;
    // the output's thread mixes under it.
    std::mutex& GetLock() { return m_lock; }
    // With the lock held.
    void Add(CDirectSoundBuffer* pBuffer);
    void Remove(CDirectSoundBuffer* pBuffer);

    // The next frames of the mix, interleaved left and right.
    void Render(int16_t* pFrames, size_t nFrames);

private:
    CMixer();
    ~CMixer();
    static void RenderOutput(void* pMixer, int16_t* pFrames, size_t nFrames);

    static constexpr size_t kChunkFrames = 1024;

    std::mutex m_lock;
    std::vector<CDirectSoundBuffer*> m_playing;
    int m_nOutputs = 0;
    int32_t m_mix[kChunkFrames * 2];
};

}  // namespace host
