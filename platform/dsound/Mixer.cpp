#include "Mixer.h"

#include "SoundBuffer.h"
#include "backend_interface/Backend.h"

#include <algorithm>
#include <cstring>

namespace host {

CMixer& CMixer::Get()
{
    static CMixer s_mixer;
    return s_mixer;
}

CMixer::CMixer()
{
    // The backend is made first, so that it outlives the mixer at exit.
    GetBackend();
}

CMixer::~CMixer()
{
    // A program that never released its DirectSound object still must not
    // leave the output's thread mixing into a mixer that is gone.
    if (m_nOutputs > 0)
        GetBackend().CloseAudio();
}

bool CMixer::OpenOutput()
{
    if (m_nOutputs == 0 && !GetBackend().OpenAudio(kFramesPerSecond, RenderOutput, this))
        return false;
    ++m_nOutputs;
    return true;
}

void CMixer::CloseOutput()
{
    if (m_nOutputs > 0 && --m_nOutputs == 0)
        GetBackend().CloseAudio();
}

void CMixer::Add(CDirectSoundBuffer* pBuffer)
{
    if (std::find(m_playing.begin(), m_playing.end(), pBuffer) == m_playing.end())
        m_playing.push_back(pBuffer);
}

void CMixer::Remove(CDirectSoundBuffer* pBuffer)
{
    m_playing.erase(std::remove(m_playing.begin(), m_playing.end(), pBuffer), m_playing.end());
}

void CMixer::RenderOutput(void* pMixer, int16_t* pFrames, size_t nFrames)
{
    static_cast<CMixer*>(pMixer)->Render(pFrames, nFrames);
}

void CMixer::Render(int16_t* pFrames, size_t nFrames)
{
    std::lock_guard<std::mutex> guard(m_lock);
    while (nFrames > 0) {
        const size_t nChunk = std::min(nFrames, kChunkFrames);
        std::memset(m_mix, 0, nChunk * 2 * sizeof m_mix[0]);
        for (size_t i = 0; i < m_playing.size();) {
            if (m_playing[i]->MixInto(m_mix, nChunk)) {
                ++i;
            } else {
                m_playing.erase(m_playing.begin() + std::ptrdiff_t(i));
            }
        }
        for (size_t i = 0; i < nChunk * 2; ++i)
            pFrames[i] = int16_t(std::clamp(m_mix[i], int32_t(-32768), int32_t(32767)));
        pFrames += nChunk * 2;
        nFrames -= nChunk;
    }
}

}  // namespace host
